/*
 * Sets up the capture device as a YUYV camera whose frame source draws the same colour bars for
 * every frame, at a period of 33333 us.
 */
#include "SimVisibleCamera.h"

namespace {

constexpr uint32_t kPeriodUs = 33333;

}  // namespace

const SimCaptureDevice::Layout SimVisibleCamera::LAYOUT = {
    V4L2_BUF_TYPE_VIDEO_CAPTURE, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH * 2, V4L2_PIX_FMT_YUYV,
    "simulated USB camera"};

// Full-saturation bars in limited range: luma 16..235, chroma 16..240 around 128.
const YuvSample sim_colour_bars[SimVisibleCamera::BAR_COUNT] = {
    {235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
    {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128},
};

void sim_yuyv_colour_bars(uint8_t *frame, size_t len, int width, int height)
{
    if (frame == nullptr || width < 2 || height < 1)
        return;
    const size_t row_bytes = static_cast<size_t>(width) * 2;
    for (int row = 0; row < height; ++row) {
        uint8_t *line = frame + static_cast<size_t>(row) * row_bytes;
        // Works in pairs, since two pixels share one U and one V; with an odd width the last
        // column is left untouched.
        for (int x = 0; x + 1 < width; x += 2) {
            const size_t at = static_cast<size_t>(row) * row_bytes + static_cast<size_t>(x) * 2;
            // Checked before each four-byte group, so a short buffer ends the picture on a whole
            // group.
            if (at + 4 > len)
                return;
            // Multiplying before dividing spreads the bars evenly: at width 640, x = 78 gives bar
            // 0 and x = 80 gives bar 1.
            const YuvSample &bar = sim_colour_bars[x * SimVisibleCamera::BAR_COUNT / width];
            uint8_t *group = line + static_cast<size_t>(x) * 2;
            group[0] = bar.y;
            group[1] = bar.u;
            group[2] = bar.y;
            group[3] = bar.v;
        }
    }
}

SimVisibleCamera::SimVisibleCamera()
    : SimCaptureDevice([](uint8_t *frame, size_t len) { sim_yuyv_colour_bars(frame, len, FRAME_WIDTH, FRAME_HEIGHT); },
                       LAYOUT)
{
    setPeriodUs(kPeriodUs);
}
