/*
 * Sets up one library instance on the simulated detector and drives it frame by frame on virtual
 * time. render() puts the detector's next frame into m_pixels, work() hands that buffer to the
 * library and measures on the result, and settle() repeats both until a frame is accepted. work()
 * also moves the clock, by one frame period per call.
 */
#include "SimLibraryRoad.h"

#include <cstring>

#include "PortingTestHooks.h"
#include "SimScene.h"

namespace {

// The settings file's defaults, as the glue hands them to the library.
constexpr float kScale = 2.7f;
constexpr float kEmissivity = 0.95f;
constexpr float kDistanceM = 1.0f;
constexpr float kReflectedC = 25.0f;

}  // namespace

std::vector<SimSensors::KeyPoint> SimLibraryRoad::housingWarmUp()
{
    return {{0, {25.0, 25.0, 27.0}}, {120000, {26.0, 26.0, 28.0}}};
}

SimLibraryRoad::SimLibraryRoad()
{
    // The clock is swapped before ITA_Init so that the whole bring-up runs on virtual time.
    porting_test::useVirtualClock();
    m_detector.frames().setScene(SimScene::room().render());
    m_detector.frames().setFixedPattern(40.0, 7);
    m_detector.frames().setNoise(1.5, 11);
    m_detector.attach(m_registry);

    m_handle = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, WIDTH, HEIGHT, 1);
    if (m_handle == 0)
        return;
    bool ok = ITA_Register(m_handle, &m_registry) == ITA_OK;
    ok = ok && ITA_ConfigureDetector(m_handle, 6000000) == ITA_OK;
    float scale = kScale;
    ok = ok && ITA_ImageControl(m_handle, ITA_SET_SCALE, &scale) == ITA_OK;
    int format = ITA_RGBA8888;
    ok = ok && ITA_ImageControl(m_handle, ITA_SET_FORMAT, &format) == ITA_OK;
    ITA_IMG_INFO info{};
    ok = ok && ITA_Prepare(m_handle, &info) == ITA_OK;
    int palette = ITA_IRON_RED;
    // ITA_INACTIVE_CALL is accepted here too and does not count against m_ready.
    const int paletteRet = ITA_ImageControl(m_handle, ITA_SET_PALETTE, &palette);
    ok = ok && (paletteRet == ITA_OK || paletteRet == ITA_INACTIVE_CALL);
    float emiss = kEmissivity, distance = kDistanceM, reflected = kReflectedC;
    ok = ok && ITA_MeasureControl(m_handle, ITA_SET_EMISS, &emiss) == ITA_OK;
    ok = ok && ITA_MeasureControl(m_handle, ITA_SET_DISTANCE, &distance) == ITA_OK;
    ok = ok && ITA_MeasureControl(m_handle, ITA_REFLECT_TEMP, &reflected) == ITA_OK;
    m_ready = ok;
}

SimLibraryRoad::~SimLibraryRoad()
{
    // The instance goes first: m_detector, which was attached to its registry, is a member and
    // outlives this body.
    if (m_handle != 0)
        ITA_Uninit(m_handle);
    porting_test::restoreRealClock();
}

void SimLibraryRoad::render()
{
    m_detector.renderFrame(m_pixels.data());
}

int SimLibraryRoad::work()
{
    const int ret = ITA_ISP(m_handle, reinterpret_cast<unsigned char *>(m_pixels.data()), PIXELS * 2, &m_res);
    // After any other result the point and matrix members keep the values of the last good frame.
    if (ret == ITA_OK && m_res.y16Data != nullptr) {
        m_pointResult = ITA_MeasureTempPoint(m_handle, m_res.y16Data[CENTER_INDEX], &m_centre);
        m_matrixResult = ITA_MeasureTempMatrix(m_handle, m_res.y16Data, WIDTH, HEIGHT, 0, 0, WIDTH, HEIGHT,
                                               MATRIX_DISTANCE, ITA_NORMAL_MATRIX, m_matrix.data(), PIXELS);
    }
    // Runs after a refused frame as well, so settle()'s default 100 tries cover 100 x 40 ms = 4 s
    // of virtual time.
    porting_test::advanceVirtualClock(FRAME_PERIOD_US);
    return ret;
}

bool SimLibraryRoad::settle(int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (frame() == ITA_OK)
            return true;
    }
    return false;
}
