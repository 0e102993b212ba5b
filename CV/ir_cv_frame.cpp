// The frame thread: one library frame cycle per captured frame, the centre
// point, the temperature matrix at an adaptive rate, and the hand-over of the
// matrix to the ring and of the picture to the screen buffer.
#include "ir_cv_frame.h"

#include "board_dev.h"
#include "board_path.h"
#include "ir_cv_120_90.h"
#include "ringfifo.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/select.h>
#include <unistd.h>

std::atomic<int> shutter_open{0};
volatile int shutter_closing_flag = 0;
pthread_mutex_t shutter_mutex = PTHREAD_MUTEX_INITIALIZER;
float ir_center_temp = 0.0f;
double last_uptime = 0.0;
double new_uptime = 0.0;

namespace {

constexpr int kFrameCounterWrap = 30000;
constexpr float kColdCenterC = -20.0f;
constexpr int kSelectTimeoutS = 2;
constexpr useconds_t kPausedSleepUs = 10000;

// Times the thread was given back (shut_open), so that it knows the first
// frame after it even when none of its passes saw it stopped.
std::atomic<unsigned> frame_resumes{0};

std::mutex stats_lock;
IrFrameStats stats;

uint64_t now_us()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

void set_closing_flag(int value)
{
    pthread_mutex_lock(&shutter_mutex);
    shutter_closing_flag = value;
    pthread_mutex_unlock(&shutter_mutex);
}

// Waits for a frame and dequeues it. False when none came or the dequeue failed
// (the buffer then still belongs to the driver and is neither used nor queued).
bool dequeue(IrFrameThread *t)
{
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ir_video_fd, &fds);
    timeval tv = {kSelectTimeoutS, 0};
    const int r = select(ir_video_fd + 1, &fds, nullptr, nullptr, &tv);
    if (r == -1) {
        std::printf(" select error\n");
        return false;
    }
    if (r == 0) {
        std::printf(" select timeout,end capture thread!\n");
        return false;
    }
    t->buf.length = static_cast<uint32_t>(nplanes);
    t->buf.m.planes = t->planes;
    if (board_dev_ioctl(ir_video_fd, VIDIOC_DQBUF, &t->buf) < 0) {
        std::printf("****DQBUF FAIL*****\n");
        return false;
    }
    return true;
}

// A buffer the driver flagged, or one too short for a frame, is not a frame.
bool frame_intact(const IrFrameThread *t)
{
    if (t->buf.index >= static_cast<uint32_t>(n_buffers) || buffers[t->buf.index].start[0] == nullptr)
        return false;
    return (t->buf.flags & V4L2_BUF_FLAG_ERROR) == 0 && t->planes[0].bytesused >= IR_CAPTURE_FRAME_BYTES &&
           buffers[t->buf.index].length[0] >= IR_CAPTURE_FRAME_BYTES;
}

void requeue(IrFrameThread *t)
{
    if (board_dev_ioctl(ir_video_fd, VIDIOC_QBUF, &t->buf) < 0)
        std::printf("*****QBUF FAIL*****\n");
}

ITA_RESULT request_nuc() { return ITA_BaseControl(instance, ITA_DO_NUC, &itaParam_donuc); }

// The range the library measures in now. A range asked for meanwhile is not
// in force before the next frame, and the matrix measured until then refuses
// to run (-31): a matrix measured right after this reads in this range.
int range_in_force(void)
{
    ITA_PARAM_INFO info;
    std::memset(&info, 0, sizeof info);
    return ITA_GetParamInfo(instance, &info) == ITA_OK ? static_cast<int>(info.range) : 0;
}

void measure_matrix(IrFrameThread *t, uint64_t *matrix_us)
{
    const int range = range_in_force();
    const uint64_t start = now_us();
    // At the distance the library converts the centre point at: a matrix
    // measured at another distance put the maximum below the centre of a
    // uniform scene.
    ITA_RESULT rc = ITA_MeasureTempMatrix(instance, pResult.y16Data, IR_WIDTH, IR_HEIGHT, 0, 0, IR_WIDTH, IR_HEIGHT,
                                          measure_distance_m.load(), t->rate.method, tempMatrix, IR_MATRIX_FLOATS);
    result = rc;
    t->last_cost_us = now_us() - start;
    *matrix_us = t->last_cost_us;
    if (t->last_cost_us > IR_PERF_COST_US)
        std::printf("[perf] ITA_MeasureTempMatrix cost=%llums, type=%s, interval=%d, center=%.1f\n",
                    static_cast<unsigned long long>(t->last_cost_us / 1000),
                    t->rate.method == ITA_FAST_MATRIX ? "FAST" : "NORMAL", t->rate.interval, ir_center_temp);
    if (rc == ITA_OK) {
        t->handed_over = true;
        t->matrix_range = range;
        t->matrix_centre = ir_center_temp;
        t->matrix_stale = false;
    }
}

void handover_matrix(const IrFrameThread *t)
{
    FrameBuffer *slot = Camera_Get_Free_Buffer();
    std::memcpy(slot->tempdata, tempMatrix, IR_MATRIX_FLOATS * sizeof(float));
    slot->range = t->matrix_range;
    slot->center_temp = t->matrix_centre;
    Camera_Commit_Buffer(slot);
}

// Steps of a frame the library accepted.
void good_frame(IrFrameThread *t, uint64_t isp_us)
{
    set_closing_flag(0);

    uint64_t start = now_us();
    ITA_RESULT rc = ITA_MeasureTempPoint(instance, pResult.y16Data ? pResult.y16Data[IR_CENTER_INDEX] : 0,
                                         &ir_center_temp);
    result = rc;
    const uint64_t point_us = now_us() - start;
    // A centre colder than the scene can be means the correction is stale. A
    // refused conversion says nothing about the correction: without a usable
    // package every conversion fails, and a NUC asked for on each of them
    // cycled the shutter every few seconds and froze the picture each time.
    // The same held for a scene that really is that cold (ice, a freezer, the
    // sky): a NUC on every cold frame froze the picture a third of the time
    // for as long as the camera looked at it. One NUC per cold spell corrects
    // a stale correction; the next is asked for only after the centre has read
    // warmer again. A request the library refused (a shutter cycle running,
    // a NUC a moment ago) is made again on the next cold frame.
    if (rc == ITA_OK) {
        if (ir_center_temp >= kColdCenterC)
            t->cold_nuc_asked = false;
        else if (ir_center_temp < kColdCenterC && !t->cold_nuc_asked)
            t->cold_nuc_asked = request_nuc() == ITA_OK;
    }

    uint64_t matrix_us = 0;
    // The matrix of a frame from before the thread was stopped (the thermal
    // view left for another page) belongs to another time, maybe another
    // scene: the view coming back places its marks anew by the matrix handed
    // over with the first picture since, so that frame measures its own
    // whatever the rate, and its picture says so.
    const bool resumed = t->matrix_stale;
    const bool measured =
        ir_matrix_rate_step(&t->rate, ir_center_temp, t->last_cost_us, t->frame_counter) || resumed;
    if (measured)
        measure_matrix(t, &matrix_us);

    // The frame is counted before its picture is handed over: whoever reads
    // the counters after seeing a picture on the screen finds its frame among
    // them.
    {
        std::lock_guard<std::mutex> guard(stats_lock);
        stats.good_frames++;
        stats.isp_us += isp_us;
        stats.point_us += point_us;
        stats.matrices += measured ? 1 : 0;
        stats.matrix_us += matrix_us;
    }
    start = now_us();
    if (t->handed_over)
        handover_matrix(t);
    ir_handover_picture(&pResult, resumed);
    const uint64_t handover_us = now_us() - start;
    t->frame_counter = (t->frame_counter + 1) % kFrameCounterWrap;

    std::lock_guard<std::mutex> guard(stats_lock);
    stats.handover_us += handover_us;
}

}  // namespace

void ir_frame_stats_take(IrFrameStats *out)
{
    std::lock_guard<std::mutex> guard(stats_lock);
    *out = stats;
    stats = IrFrameStats{};
}

void ir_frame_begin(IrFrameThread *t)
{
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    if (board_dev_ioctl(ir_video_fd, VIDIOC_STREAMON, &type) < 0)
        std::printf("ERROR(%s): ioctl VIDIOC_STREAMON failed\n", "frame_on");
    std::memset(&t->buf, 0, sizeof t->buf);
    std::memset(t->planes, 0, sizeof t->planes);
    t->buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    t->buf.memory = V4L2_MEMORY_MMAP;
    t->buf.length = static_cast<uint32_t>(nplanes);
    t->buf.m.planes = t->planes;
    last_uptime = get_system_uptime();
}

void ir_frame_pass(IrFrameThread *t)
{
    if (shutter_open.load() != 0) {
        t->matrix_stale = true;
        usleep(kPausedSleepUs);
        return;
    }
    // Read after the stop: shut_open counts before it clears it.
    const unsigned resumes = frame_resumes.load();
    if (resumes != t->resumes_seen) {
        t->resumes_seen = resumes;
        t->matrix_stale = true;
    }
    new_uptime = get_system_uptime();
    float new_fpa_temp = 0.0f;
    ITA_MeasureControl(instance, ITA_GET_FPA_TEMP, &new_fpa_temp);

    if (ir_nuc_due(new_uptime, last_uptime)) {
        last_uptime = get_system_uptime();
        request_nuc();
        std::printf("do NUC\n");
    }

    if (!dequeue(t))
        return;
    if (!frame_intact(t)) {
        std::printf("****FRAME DAMAGED*****\n");
        requeue(t);
        return;
    }

    unsigned char *frame = static_cast<unsigned char *>(buffers[t->buf.index].start[0]);
    const uint64_t start = now_us();
    result = ITA_ISP(instance, frame + IR_HEADER_BYTES, srcSize, &pResult);
    const uint64_t isp_us = now_us() - start;
    {
        std::lock_guard<std::mutex> guard(stats_lock);
        stats.frames++;
    }
    if (result == ITA_FIRST_NUC_NOT_FINISH)
        std::printf("nuc ing\n ");
    else if (result == ITA_SHUTTER_CLOSING)
        set_closing_flag(1);
    else if (result == ITA_OK)
        good_frame(t, isp_us);
    requeue(t);
}

void *ir_sdk_get_frame(void *)
{
    static IrFrameThread state;
    ir_frame_begin(&state);
    for (;;)
        ir_frame_pass(&state);
    return nullptr;
}

void set_shutter_open(int open) { shutter_open.store(open); }

int shut_open(void)
{
    frame_resumes.fetch_add(1);
    shutter_open.store(0);
    return ITA_BaseControl(instance, ITA_DO_NUC, &itaParam_donuc);
}

int is_shutter_open(void) { return shutter_open.load() != 0 ? 1 : 0; }

double get_system_uptime(void)
{
    FILE *f = std::fopen(board_path(IR_UPTIME_FILE).c_str(), "r");
    if (!f) {
        std::perror("Error opening /proc/uptime");
        std::exit(1);
    }
    double uptime = 0.0;
    if (std::fscanf(f, "%lf", &uptime) != 1) {
        std::perror("Error reading uptime");
        std::fclose(f);
        std::exit(1);
    }
    std::fclose(f);
    return uptime;
}
