// Construction, the per-frame road and the buffers the instance hands in.
#include "ImageProcessor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "ColorLayout.h"
#include "CorvelLog.h"
#include "Debugger.h"
#include "ERROR.h"
#include "InfraredCore.h"
#include "SR_BICUBIC.h"
#include "ZoomY16.h"
#include "ZoomedSize.h"
#include "porting.h"

namespace {

// Colour type of each pixel format; RGB888 and anything unknown colour as RGB.
const int PixelFormatColorTypeTable[11] = {
    COLOR_BGR888,       COLOR_RGBA8888,     COLOR_RGB565,       COLOR_YUV422_YUYV,
    COLOR_YUV422_UYVY,  COLOR_YUV422_PLANE, COLOR_YVU422_PLANE, COLOR_YUV420_YUYV,
    COLOR_YUV420_UYVY,  COLOR_YUV420_PLANE, COLOR_YVU420_PLANE,
};

}  // namespace

// Formats are numbered from 1 while the table starts at 0, hence the shift: format 3 reads entry 2
// and gives COLOR_RGB565. Format 0 and values above 11 never index the table.
int pixel_format_colour_type(int format) {
    return (format >= 1 && format <= 11) ? PixelFormatColorTypeTable[format - 1] : COLOR_RGB888;
}

// The instance is usable only when m_ready ends up true. A failed core allocation, or a core that
// reports itself not ready, returns early with m_ready still false and none of the stages
// configured.
ImageProcessor::ImageProcessor(ITAMode mode, int width, int height, float scale, ITAPixelFormat format)
    : m_core(new (std::nothrow) CInfraredCore(width, height, scale)), m_mode(mode), m_width(width), m_height(height),
      m_scale(scale), m_logger(nullptr), m_debugger(nullptr), m_avgB(0), m_status(0), m_colorOut(true),
      m_equalLineType(ITA_EQUAL_NONE), m_drtType((ITADRTType)2), m_repeatCorrection(0), m_bThreshold(400),
      m_srBicubic(nullptr), m_zoomY16(nullptr), m_accelerate(0), m_zoomY16Accelerate(0), m_biCubicAccelerate(0),
      m_start(0), m_stop(0),
      m_potCoverSwitch(false), m_snapshotPending(false), m_recordX16Open(false), m_recordY16Open(false),
      m_costSwitch(false), m_costTotal(0.0f), m_ready(false) {
    if (!m_core || !m_core->isReady()) return;
    const bool x16 = isX16();
    // The stages of the raw-frame modes need their buffers from the start.
    const int switchedOn[] = {m_core->put_nuc_switch(x16), m_core->put_rpbp_switch(x16),
                              m_core->put_tff_switch(x16), m_core->put_rn_switch(x16),
                              m_core->put_rvs_switch(x16)};
    // The array has already run all five switches, so one failure does not skip the rest. Only
    // ITA_OUT_OF_MEMORY counts against readiness; other return codes are tolerated.
    m_ready = std::none_of(std::begin(switchedOn), std::end(switchedOn),
                           [](int ret) { return ret == ITA_OUT_OF_MEMORY; });
    // From here the starting set is the same for both kinds of input: the optional stages are off,
    // while drt and psdclr are on.
    m_core->put_rhs_switch(false);
    m_core->put_sp_switch(false);
    m_core->put_iie_switch(false);
    m_core->put_gmc_switch(false);
    m_core->put_y8adjustbc_switch(false);
    m_core->put_drt_switch(true);
    m_core->put_psdclr_switch(true);
    setPixelFormat(format);
    // The core raises a scale below 1 to 1; report the picture it really makes.
    m_core->get_ImgZoom(&m_scale);
}

// The logger is used here but not deleted, so one that is still set must outlive this object.
ImageProcessor::~ImageProcessor() {
    // Record files a recording left open are closed with the instance's Debugger.
    delete m_core;
    log(LOG_LEVEL_INFO, "delete InfraredCore success.");
    if (m_srBicubic) {
        delete m_srBicubic;
        log(LOG_LEVEL_INFO, "delete SR_BICUBIC success.");
    }
    if (m_zoomY16) {
        delete m_zoomY16;
        log(LOG_LEVEL_INFO, "delete ZoomY16 success.");
    }
}

void ImageProcessor::log(int level, const char *format, ...) {
    if (!m_logger) return;
    va_list ap;
    va_start(ap, format);
    m_logger->outputv((LOG_LEVEL_T)level, format, ap);
    va_end(ap);
}

// The pointer is shared with the core, so both write to the same log. Null silences this object's
// own messages, because log() returns before touching its arguments.
void ImageProcessor::setLogger(CorvelLog *logger) {
    m_logger = logger;
    if (m_core) m_core->setLogger(logger);
}

// Bytes of the core's colour buffers at the zoom now in force, by the rule the
// core sizes them with. No copy reads or writes past them.
int ImageProcessor::colourCapacity() {
    // The zoom is asked of the core on each call instead of taken from m_scale, so the limit
    // follows the core's present setting.
    float zoom = 1.0f;
    m_core->get_ImgZoom(&zoom);
    return std::max(0, zoomed_capacity(m_width, m_height, zoom, 4));
}

// Runs one frame: the input is copied into the core, the output targets are set, the core runs,
// then snapshots and recording are served. The order matters because InfraredImageProcess takes no
// arguments and works on what was set before it. len is in bytes; a longer frame is accepted, but
// only frameBytes() of it are processed.
int ImageProcessor::process(short *frame, int len, ITA_ISP_RES *res) {
    if (!frame || !res) return ITA_NULL_PTR_ERR;
    if (len < frameBytes()) return ITA_ILLEGAL_PAPAM_ERR;
    if (!m_core->isReady()) return ITA_OUT_OF_MEMORY;
    short *in = isX16() ? (short *)m_core->getX16Mat() : m_core->getSrcY16();
    if (!in) return ITA_UNSUPPORT_OPERATION;
    std::memcpy(in, frame, frameBytes());
    m_core->put_output_y16_switch(res->y16Data != nullptr, res->y16Data);
    const bool picture = m_colorOut && res->imgDst && res->info.imgDataLen > 0;
    // The smaller of the caller's buffer and the core's buffer wins. With imgDataLen 1,000,000 and
    // a capacity of 327,680, the copy is 327,680 bytes.
    const int pictureBytes = picture ? std::min(res->info.imgDataLen, colourCapacity()) : 0;
    m_core->setPictureTarget(res->imgDst, pictureBytes);

    if (m_costSwitch) m_start = porting_get_us();
    m_core->InfraredImageProcess();
    if (m_costSwitch) {
        m_stop = porting_get_us();
        // The clock counts microseconds, so 12,340 ticks become 12.34 ms.
        m_costTotal = (float)(m_stop - m_start) / 1000.0f;
        ITAAlgorCostTime c{};
        m_core->getCurrentAlgorCostTime(&c);
        log(LOG_LEVEL_INFO,
            "total:%.2fms\tNUC:%.2fms\trpbp:%.2fms\ttff:%.2fms\trvs:%.2fms\t\t\t\t\trhs:%.2fms\thsm:%.2fms\trn:%.2fms"
            "\tflip:%.2fms\trotate:%.2fms\t\t\t\t\t\tiie:%.2fms\tdrt:%.2fms\tGamma:%.2fms\tsp:%.2fms\t"
            "y8adjustbc:%.2fms\tzoom:%.2fms\tpsdclr:%.2fms",
            m_costTotal, c.nuc, c.rpbp, c.tff, c.rvs, c.rhs, c.hsm, c.rn, c.flip, c.rotate, c.iie, c.drt, c.gamma,
            c.sp, c.y8adjustbc, c.zoom, c.psdclr);
    }
    // The copy is needed only when the core did not already write into the caller's buffer. The
    // target is then withdrawn, since that buffer belongs to the caller once this call returns.
    if (picture && !m_core->pictureInTarget()) std::memcpy(res->imgDst, m_core->getDstColor(), pictureBytes);
    m_core->setPictureTarget(nullptr, 0);
    snapshotAndRecord(frame, len, res);
    return ITA_OK;
}

// Carries out what control() requested, once the frame's outputs exist. m_status is 0 when idle, 1
// with a snapshot due, 2 while recording and 3 when the recording is to be closed.
void ImageProcessor::snapshotAndRecord(short *frame, int len, ITA_ISP_RES *res) {
    // y16Len counts pixels, so it is doubled for bytes: 256 x 192 gives 49,152 pixels and 98,304
    // bytes. A length of 0 makes dump skip the block.
    const int y16Bytes = std::min(res->info.y16Len, m_width * m_height) * 2;
    auto dump = [this](SnapShotType type, const void *data, int bytes) {
        if (m_debugger && data && bytes > 0)
            m_debugger->snapShot(type, const_cast<unsigned char *>(static_cast<const unsigned char *>(data)), bytes);
    };
    if (m_status == 1 || m_snapshotPending) {
        if (isX16()) {
            dump(SNAP_X16, frame, len);
            dump(SNAP_BACKGROUND, m_core->getShutterBase(), y16Bytes);
            dump(SNAP_K, m_core->getGainMatBuffer(), y16Bytes);
        }
        dump(SNAP_Y16, res->y16Data, y16Bytes);
        dump(SNAP_IMAGE, res->imgDst, std::min(res->info.imgDataLen, colourCapacity()));
        m_snapshotPending = false;
        if (m_status == 1) m_status = 0;
    }
    // Tested separately from the snapshot, so a frame taken during recording can be both snapped
    // and appended. In state 3 the frame is not appended; the files are closed and the state
    // returns to idle.
    if (m_status == 2) {
        dump(SNAP_Y16_APPEND, res->y16Data, y16Bytes);
        if (isX16()) dump(SNAP_X16_APPEND, frame, len);
    } else if (m_status == 3) {
        if (m_recordX16Open && m_debugger) m_debugger->snapShot(SNAP_X16_CLOSE, nullptr, 0);
        if (m_recordY16Open && m_debugger) m_debugger->snapShot(SNAP_Y16_CLOSE, nullptr, 0);
        m_recordX16Open = m_recordY16Open = false;
        m_status = 0;
    }
}

// Apart from opening the record files, requests only change state here and take effect in the next
// process() call that succeeds. Unknown types are accepted without effect.
int ImageProcessor::control(ITADebugType type, void * /*param*/) {
    switch (type) {
    case ITA_SNAPSHOT:
        if (m_status == 1 || m_snapshotPending) {
            log(LOG_LEVEL_WARN, "ITA_SNAPSHOT failed. status=%d", m_status);
            return ITA_INACTIVE_CALL;
        }
        // During a recording m_status must keep its value, so the snapshot waits in its own flag.
        if (m_status == 0)
            m_status = 1;
        else
            m_snapshotPending = true;  // recording goes on
        return ITA_OK;
    case ITA_START_RECORD: {
        // Recording starts only from idle, so it is also refused while a snapshot is due or a
        // stopped recording awaits its closing frame.
        if (m_status != 0) {
            log(LOG_LEVEL_WARN, "ITA_START_RECORD failed. status=%d", m_status);
            return ITA_INACTIVE_CALL;
        }
        if (!m_debugger) return ITA_NULL_PTR_ERR;
        if (isX16()) {
            const int ret = m_debugger->snapShot(SNAP_X16_OPEN, nullptr, 0);
            if (ret != ITA_OK) return ret;
            m_recordX16Open = true;
        }
        const int ret = m_debugger->snapShot(SNAP_Y16_OPEN, nullptr, 0);
        if (ret != ITA_OK) {
            // Undoes the X16 open, so a failed start leaves no file open and m_status at 0, ready
            // for another attempt.
            if (m_recordX16Open) m_debugger->snapShot(SNAP_X16_CLOSE, nullptr, 0);
            m_recordX16Open = false;
            return ret;
        }
        m_recordY16Open = true;
        m_status = 2;
        return ITA_OK;
    }
    case ITA_STOP_RECORD:
        if (m_status != 2) {
            log(LOG_LEVEL_WARN, "ITA_STOP_RECORD failed. status=%d", m_status);
            return ITA_INACTIVE_CALL;
        }
        m_status = 3;
        return ITA_OK;
    default:
        return ITA_OK;
    }
}

int ImageProcessor::copyY8(short *frame, int len, ITA_ISP_RES *res, unsigned char *y8, int y8Len) {
    if (!y8) return ITA_NULL_PTR_ERR;
    // The core writes the frame's grey image before zoom: width x height bytes.
    if (y8Len < m_width * m_height) return ITA_ILLEGAL_PAPAM_ERR;
    m_core->put_output_y8_switch(true, y8);
    const int ret = process(frame, len, res);
    // Switched off whatever process() returned, so later frames do not write into this caller's
    // buffer.
    m_core->put_output_y8_switch(false, nullptr);
    return ret;
}

int ImageProcessor::setCurrentK(unsigned short *k, int len) {
    if (!k) return ITA_NULL_PTR_ERR;
    if (len < frameBytes()) return ITA_ILLEGAL_PAPAM_ERR;
    unsigned short *gain = m_core->getGainMatBuffer();
    if (!gain) return ITA_UNSUPPORT_OPERATION;  // no correction switched on in this mode
    std::memcpy(gain, k, frameBytes());
    // Raised only after the new gains are in place.
    m_core->put_rpbp_updatalist_switch(true);
    return ITA_OK;
}

int ImageProcessor::updateB(short *frame, int len, int nucStatus) {
    if (!frame) return ITA_NULL_PTR_ERR;
    if (len < frameBytes()) return ITA_ILLEGAL_PAPAM_ERR;
    short *base = m_core->getShutterBase();
    if (!base) return ITA_UNSUPPORT_OPERATION;
    std::memcpy(base, frame, frameBytes());
    const int n = m_width * m_height;
    // A 64-bit sum is needed: 327,680 pixels of 30,000 add up to about 9.8 billion.
    long long sum = 0;
    for (int i = 0; i < n; ++i) sum += frame[i];
    m_avgB = n > 0 ? (short)(sum / n) : 0;
    // The mean absolute deviation measures how uneven the frame is. Half the pixels at 8,000 and
    // half at 9,000 give a mean of 8,500 and a deviation of 500, which exceeds the initial
    // threshold of 400. A deviation equal to the threshold passes.
    if (nucStatus == 2 && m_repeatCorrection) {
        long long dev = 0;
        for (int i = 0; i < n; ++i) dev += std::llabs((long long)frame[i] - m_avgB);
        const long long d = n > 0 ? dev / n : 0;
        if (d > m_bThreshold) {
            log(LOG_LEVEL_ERROR, "ITA_INVALID_BACKGROUND. %d %d", (int)d, m_bThreshold);
            return ITA_INVALID_BACKGROUND;
        }
    }
    return ITA_OK;
}

int ImageProcessor::getImageInfo(ITARotateType rotate, ITAPixelFormat format, ITA_IMG_INFO *info) {
    if (!info) return ITA_NULL_PTR_ERR;
    int w = m_width, h = m_height;
    // A quarter turn swaps the sides before zooming, so 256 x 192 is reported as 192 x 256; y16Len
    // stays at 49,152 pixels.
    if (rotate == ITA_ROTATE_90 || rotate == ITA_ROTATE_270) std::swap(w, h);
    info->w = w;
    info->h = h;
    info->imgW = zoomed_side(w, m_scale);
    info->imgH = zoomed_side(h, m_scale);
    info->y16Len = w * h;
    // The size fields are already filled when an unsupported format is refused; only imgDataLen is
    // left as it was. Format 0 passes and is sized as RGB888.
    if ((int)format < 0 || (int)format > 11) return ITA_UNSUPPORT_OPERATION;
    info->imgDataLen = (int)color_image_bytes(pixel_format_colour_type(format), info->imgW, info->imgH);
    return ITA_OK;
}

// Only the pointers are checked here; the core's own result goes straight back to the caller.
int ImageProcessor::getGainMat(unsigned short *high, unsigned short *low, unsigned short *k, int w, int h) {
    if (!high || !low || !k) return ITA_NULL_PTR_ERR;
    return m_core->getGainMat(high, low, k, w, h);
}
