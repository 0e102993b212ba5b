// The picture hand-off between the frame thread and the screen, and the
// factory bad-pixel page's picture mode and corrections.
#include "ir_cv_120_90.h"
#include "ir_cv_frame.h"

#include "system_config.h"

#include <simde/arm/neon.h>

#include <cerrno>
#include <cstring>
#include <ctime>

unsigned char *ir_img_data = nullptr;
pthread_mutex_t buffer_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t data_ready = PTHREAD_COND_INITIALIZER;
int data_ready_flag = 0;
// The picture waiting is the frame thread's first since it was restarted (or
// replaced that one): under buffer_mutex with data_ready_flag.
static bool picture_resumed = false;
int is_calibadpoint = 0;

namespace {
constexpr int kCropX = 2;
constexpr int kCropY = 1;

// Copies RGBA pixels with bytes 0 and 2 exchanged (the display's 32-bit colour
// is B, G, R, A in memory), at about the cost of a plain copy: four pixels a
// vector, each pixel's two 16-bit halves swapped (B, A, R, G) and green and
// alpha taken back from the source. NEON on the device; SIMDe gives the same
// operations over the host's vector unit. A trailing part of a pixel is not
// copied.
void copy_swap_red_blue(unsigned char *dst, const unsigned char *src, size_t n)
{
    const simde_uint8x16_t green_alpha = simde_vreinterpretq_u8_u32(simde_vdupq_n_u32(0xFF00FF00u));
    auto four = [&] {
        const simde_uint8x16_t v = simde_vld1q_u8(src);
        const simde_uint8x16_t halves = simde_vreinterpretq_u8_u16(simde_vrev32q_u16(simde_vreinterpretq_u16_u8(v)));
        simde_vst1q_u8(dst, simde_vbslq_u8(green_alpha, v, halves));
        src += 16;
        dst += 16;
    };
    for (size_t blocks = n / 64; blocks > 0; --blocks) {
        four();
        four();
        four();
        four();
    }
    for (size_t vectors = n % 64 / 16; vectors > 0; --vectors)
        four();
    for (size_t pixels = n % 16 / 4; pixels > 0; --pixels) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
        src += 4;
        dst += 4;
    }
}
}  // namespace

void crop_image_rgba(const unsigned char *src, int src_width, int, unsigned char *dst, int crop_width,
                     int crop_height, int start_x, int start_y)
{
    if (crop_width < 1 || crop_height < 1)
        return;
    const size_t src_stride = static_cast<size_t>(src_width) * 4;
    const size_t row_bytes = static_cast<size_t>(crop_width) * 4;
    for (int row = 0; row < crop_height; ++row)
        std::memcpy(dst + row * row_bytes, src + (start_y + row) * src_stride + static_cast<size_t>(start_x) * 4,
                    row_bytes);
}

bool ir_handover_picture(const ITA_ISP_RES *res, bool resumed)
{
    const ITA_IMG_INFO &info = res->info;
    const unsigned char *picture = res->imgDst;
    // The copy reads a fixed window; a picture of another size (a scale the
    // library refused, a format without four bytes a pixel) would be read past
    // its end.
    const bool fits = is_calibadpoint ? info.imgDataLen >= IR_CALI_IMG_BYTES
                                      : info.imgW >= IR_SCREEN_W + kCropX && info.imgH >= IR_SCREEN_H + kCropY &&
                                            info.imgDataLen >= info.imgW * info.imgH * 4;
    if (!picture || !ir_img_data || !fits)
        return false;
    pthread_mutex_lock(&buffer_mutex);
    if (is_calibadpoint)
        std::memcpy(ir_img_data, picture, IR_CALI_IMG_BYTES);
    else
        crop_image_rgba(picture, info.imgW, info.imgH, ir_img_data, IR_SCREEN_W, IR_SCREEN_H, kCropX, kCropY);
    data_ready_flag = 1;
    picture_resumed = picture_resumed || resumed;
    pthread_cond_signal(&data_ready);
    pthread_mutex_unlock(&buffer_mutex);
    return true;
}

int wait_ir_img_data(unsigned char *dst, size_t len, int timeout_ms, bool swap_red_blue, bool *resumed)
{
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeout_ms / 1000;
    deadline.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&buffer_mutex);
    while (data_ready_flag == 0) {
        if (pthread_cond_timedwait(&data_ready, &buffer_mutex, &deadline) == ETIMEDOUT)
            break;
    }
    if (data_ready_flag == 0 || ir_img_data == nullptr) {
        pthread_mutex_unlock(&buffer_mutex);
        return -1;
    }
    const size_t n = len < IR_IMG_BYTES ? len : IR_IMG_BYTES;
    if (swap_red_blue) {
        copy_swap_red_blue(dst, ir_img_data, n);
    } else {
        std::memcpy(dst, ir_img_data, n);
    }
    data_ready_flag = 0;
    if (resumed)
        *resumed = picture_resumed;
    picture_resumed = false;
    pthread_mutex_unlock(&buffer_mutex);
    return 0;
}

int SetImageScale(float scale)
{
    if (scale <= 0)
        return ITA_ARG_OUT_OF_RANGE;
    const ITA_RESULT rc = ITA_ImageControl(instance, ITA_SET_SCALE, &scale);
    // Switching the copy to the 240x180 picture while the library still renders
    // 324x243 would put a torn picture on the screen.
    if (rc == ITA_OK || rc == ITA_INACTIVE_CALL)
        is_calibadpoint = 1;
    return rc;
}

void open_calibadpointpage(void) { is_calibadpoint = 1; }

int cali_CorrectBadPoints(int x, int y, int type)
{
    std::printf("x :%d,y : %d\n", x, y);
    if (x > 120 || y > 90)
        std::printf("err x :%d,y : %d\n", x, y);
    ITA_RESULT rc = ITA_OK;
    if (type == ITA_TRY_CORRECT_POINT || type == ITA_CORRECT_POINT) {
        ITA_POINT point = {x, y};
        rc = ITA_CorrectBadPoints(instance, static_cast<ITACorrectType>(type), &point);
    } else if (type == ITA_SAVE_POINTS) {
        ITA_RANGE range = ITA_INDUSTRY_LOW;
        const int setting = config_get()->temperature.temp_range;
        if (setting == TEMP_RANGE_NEG20_150) {
            std::printf("calibadpoint low\n");
        } else if (setting == TEMP_RANGE_100_400) {
            range = ITA_INDUSTRY_HIGH;
            std::printf("calibadpoint high\n");
        }
        rc = ITA_CorrectBadPoints(instance, ITA_SAVE_POINTS, &range);
    }
    if (rc == ITA_OK) {
        std::printf("success result : %d\n", rc);
        return 0;
    }
    std::printf("result : %d\n", rc);
    return -1;
}

void count_fps(time_t *last_time, int *count, const char *label)
{
    const time_t now = time(nullptr);
    if (now != *last_time) {
        std::printf("%s last sec fps:%d\n", label, *count);
        *last_time = now;
        *count = 1;
    } else {
        (*count)++;
    }
}
