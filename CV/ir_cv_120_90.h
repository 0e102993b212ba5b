#pragma once
// Glue between the device application and the thermal library for the 120x90
// detector: bring-up of the library and the board devices it reaches through
// its callbacks, the frame thread with its picture and matrix hand-over, and
// the temperature readout with the automatic range switch.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <pthread.h>

#include "ITADTD.h"
#include "ir_glue.h"
#include "ringfifo.h"

#define IR_SPI_DEVICE "/dev/spidev2.0"
#define IR_VIDEO_DEVICE "/dev/video0"
#define IR_I2C_DEVICE "/dev/i2c-3"
#define IR_ADC_ADDRESS 0x48
#define IR_PACKAGE_DIR "/mnt"
#define IR_RAW_FILE "/mnt/ir_888.raw"
#define IR_DEBUG_PATH "/mnt/debugX16.log"
#define IR_UPTIME_FILE "/proc/uptime"

#define IR_WIDTH 120
#define IR_HEIGHT 90
#define IR_SRC_SIZE (IR_WIDTH * IR_HEIGHT * 2)       // 21,600 bytes of raw pixels
#define IR_HEADER_BYTES 480                            // two 240-byte header lines
#define IR_CAPTURE_FRAME_BYTES (IR_HEADER_BYTES + IR_SRC_SIZE)
#define IR_MATRIX_FLOATS (IR_WIDTH * IR_HEIGHT)
#define IR_CENTER_INDEX 5460                           // row 45, column 60

// The picture as the library renders it at scale 2.7 and as the screen shows it.
#define IR_PIC_W 324
#define IR_PIC_H 243
#define IR_SCREEN_W 320
#define IR_SCREEN_H 240
#define IR_IMG_BYTES (IR_SCREEN_W * IR_SCREEN_H * 4)  // 307,200
#define IR_CALI_IMG_BYTES (240 * 180 * 4)             // 172,800 at scale 2

// Shutter motor lines: driver enable (1 = awake) and the two bridge inputs.
#define gpio_pd4_sleep 100
#define gpio_pd5_in1 101
#define gpio_pd6_in2 102

// One capture buffer: up to three planes, as many filled as nplanes says.
struct buffer {
    void *start[3];
    unsigned int length[3];
    int fd[3];
};

// Globals of the glue.
extern int cameraID;
extern ITA_REGISTRY registry;
extern ITA_RESULT result;
extern ITA_IMG_INFO pInfo;
extern ITA_ISP_RES pResult;
extern ITA_SWITCH itaParam;
extern ITA_SWITCH itaParam_donuc;
extern int srcSize;
extern unsigned char *srcData;
extern float *tempMatrix;
extern int ir_spi_fb;
extern int ir_i2c_fd;
extern int ir_video_fd;
extern uint32_t mode;
extern uint8_t bits;
extern uint32_t speed;
extern struct buffer *buffers;
extern int n_buffers;
extern int nplanes;
extern char CV_low_date_path[1024];
extern char CV_high_date_path[1024];
extern FILE *frame_fd;

// Frame thread and picture hand-off.
extern std::atomic<int> shutter_open;
extern volatile int shutter_closing_flag;
extern pthread_mutex_t shutter_mutex;
extern int is_calibadpoint;
extern float ir_center_temp;
extern double last_uptime;
extern double new_uptime;

// The shared picture: 307,200 bytes allocated by main; guarded by buffer_mutex
// together with data_ready_flag (1 = a picture not yet taken).
extern unsigned char *ir_img_data;
extern pthread_mutex_t buffer_mutex;
extern pthread_cond_t data_ready;
extern int data_ready_flag;

// Bring-up and tear-down.
void ir_sdk_init(void);
void ir_sdk_Uninit(void);
int ir_spi_init(void);
int ir_video_init(void);
// Unmaps and releases the capture buffers and closes the capture device.
void ir_video_close(void);
int get_PackageData(void);
int ends_with(const char *str, const char *suffix);
// A package file fit to be put in force: readable, its header describes a
// package of this 120x90 detector, and the file holds exactly the sections the
// header names, nothing less and nothing more. 0, or -1 (with a line on
// standard error).
int check_package_file(const char *path);
// Puts a new pair of package files (device paths of a "*_Low.raw" and a
// "*_High.raw" file, e.g. on the SD card) in force in /mnt under their own
// names: both are copied to temporary files, forced to storage and checked
// before either replaces anything; then both are renamed into place, the
// package files of the old pair with other names are removed and the paths the
// library reads follow the new pair. Both sources are checked before anything
// is copied. On any failure the old pair stays as it was and nothing of the new
// one is left. 0, or -1.
int install_package_pair(const char *low_src, const char *high_src);
int init_shutterControl_gpio(void);
int uinit_shutterControl_gpio(void);
void ir_i2c_init(void);
void ir_i2c_close(void);
void ir_spi_close(void);
int ir_spi_read(void);
int save_raw_data_init(void);
int save_frame_to_file(const char *path, const void *data, int length);

// The six registered callbacks.
ITA_RESULT writePackageData(int cameraID, unsigned char *buffer, int offset, int size, ITA_RANGE range,
                            void *userParam);
ITA_RESULT readPackageData(int cameraID, unsigned char *buffer, int offset, int size, ITA_RANGE range,
                           void *userParam);
ITA_RESULT ir_spi_write(int cameraID, unsigned char *data, int length, void *userParam);
ITA_RESULT ir_spi_transfer(int cameraID, unsigned char *txData, unsigned char *rxData, int length,
                           void *userParam);
ITA_RESULT ir_i2c_getsensortemp(int cameraID, ITA_TEMP_TYPE tempType, ITA_SENSOR_VALUE *valueType, int *value,
                                float *temp, void *userParam);
ITA_RESULT shutterControl(int cameraID, ITA_SHUTTER_STATUS status, void *userParam);

// Callbacks kept for other set-ups; never registered on this device.
ITA_RESULT readConfig(int cameraID, unsigned char *buf, int bufSize, int *length, void *userParam);
ITA_RESULT WriteCalibrateParam(int cameraID, ITA_RANGE range, ITA_CALIBRATE_TYPE type, float value,
                               void *userParam);
ITA_RESULT ReadCalibrateParam(int cameraID, ITA_RANGE range, ITA_CALIBRATE_TYPE type, float *p, void *userParam);
void myPrintf(int cameraID, const char *text, void *userParam);

// One single-shot conversion of converter input 0..2: the signed reading, or -1.
int read_adc_raw(int channel);

// Shutter pulses with no caller on this device.
void Shutter_ON(void);
void Shutter_OFF(void);
void Shutter_Stop(void);

// Frame thread (never returns) and its controls.
void *ir_sdk_get_frame(void *arg);
void set_shutter_open(int open);
int shut_open(void);
int is_shutter_open(void);
double get_system_uptime(void);
int SetImageScale(float scale);
void open_calibadpointpage(void);
int cali_CorrectBadPoints(int x, int y, int type);
void crop_image_rgba(const unsigned char *src, int src_width, int src_height, unsigned char *dst, int crop_width,
                     int crop_height, int start_x, int start_y);
void count_fps(time_t *last_time, int *count, const char *label);

// The picture consumer's side of the hand-off: waits at most `timeout_ms` for
// a picture, copies `len` bytes of it into `dst` (with bytes 0 and 2 of every
// pixel exchanged when `swap_red_blue`, the display's byte order) and marks it
// taken. 0, or -1 when no picture came in time (nothing copied). `*resumed`
// (when not null) tells whether the picture is the first the frame thread
// handed over since it was restarted, or a later one that replaced it before
// it was taken: a picture waiting when the thread was stopped is older.
int wait_ir_img_data(unsigned char *dst, size_t len, int timeout_ms, bool swap_red_blue, bool *resumed = nullptr);
