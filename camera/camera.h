#pragma once
// The USB visible-light camera: single-planar V4L2 capture of 640x480 YUYV
// frames into four memory-mapped buffers, and a thread that turns each frame
// into a 320x240 RGBA picture and counts it. Nothing on the device starts it.
#include <atomic>
#include <pthread.h>

#define UVC_VIDEO_DEVICE "/dev/video0"
#define UVC_WIDTH 640
#define UVC_HEIGHT 480
#define UVC_FRAME_BYTES (UVC_WIDTH * UVC_HEIGHT * 2)  // 614,400 bytes of YUYV
#define UVC_BUFFER_COUNT 4
#define UVC_PREVIEW_WIDTH 320
#define UVC_PREVIEW_HEIGHT 240

extern int uvc_fd;                   // -1 while the camera is closed
extern pthread_t visible_camera_tid;  // valid while the capture thread runs
extern std::atomic<unsigned> fps;    // frames converted since the start

// Opens and sets up the camera and starts the capture thread: the result of
// the thread creation (0 when it runs), or -1 with nothing left open.
int visible_camera_init(void);
// Starts the capture thread on the camera set up by visible_camera_init: the
// result of pthread_create.
int create_uvc_get_frame_thread(void);
void *uvc_get_frame_thread(void *arg);
// Stops and joins the capture thread, unmaps the buffers and closes the camera.
void visible_camera_release(void);
