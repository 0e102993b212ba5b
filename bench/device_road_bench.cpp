// The device's thermal road per frame on the simulated board with the real
// library: the whole frame-thread pass (capture of a simulated frame, the
// library's cycle, centre point, matrix, hand-over), and its stages alone on a
// settled frame of the default room scene.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "SimHardware.h"
#include "SimScene.h"
#include "ir_cv_120_90.h"
#include "ir_cv_frame.h"
#include "sim_board.h"
#include "system_config.h"

namespace {

// One simulated board for the whole program, brought up once.
struct Road {
    SimHardware *hw = nullptr;
    IrFrameThread thread;
    std::vector<unsigned char> picture = std::vector<unsigned char>(IR_IMG_BYTES);
    std::vector<unsigned char> frame;  // a captured frame, header lines included
    ITA_ISP_RES res{};
    bool ok = false;

    Road()
    {
        char tmpl[] = "/tmp/bench-road.XXXXXX";
        if (!mkdtemp(tmpl) || sim_board_init(tmpl) != 0)
            return;
        // The firmware's progress lines would mix with the report.
        const int saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        hw = new SimHardware;
        hw->withDetector([](SimDetector &d) {
            d.frames().setScene(SimScene::room().render());
            d.frames().setFixedPattern(40.0, 7);
            d.frames().setNoise(1.5, 11);
        });
        hw->capture().setPeriodUs(0);
        ok = hw->layoutRoot() && (hw->install(), true) && Manager_Init() == 0;
        config_init();
        config_get()->temperature.temp_range = TEMP_RANGE_NEG20_150;
        ir_sdk_init();
        ir_img_data = picture.data();
        ir_frame_begin(&thread);
        IrFrameStats s{};
        for (int i = 0; i < 400 && s.good_frames < 20; ++i) {
            IrFrameStats step;
            ir_frame_pass(&thread);
            ir_frame_stats_take(&step);
            s.good_frames += step.good_frames;
        }
        frame = hw->withDetector([](SimDetector &d) { return d.captureFrame(); });
        fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        close(null);
        ok = ok && instance != 0 && s.good_frames >= 20;
    }
};

Road &road()
{
    static Road *r = new Road;
    return *r;
}

bool ready(benchmark::State &state)
{
    if (!road().ok)
        state.SkipWithError("the simulated road did not come up");
    return road().ok;
}

void BM_FramePass(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        ir_frame_pass(&road().thread);
    IrFrameStats s;
    ir_frame_stats_take(&s);
    state.counters["good_fps"] = benchmark::Counter(static_cast<double>(s.good_frames), benchmark::Counter::kIsRate);
    state.counters["isp_us"] = s.good_frames ? static_cast<double>(s.isp_us) / s.good_frames : 0;
    state.counters["point_us"] = s.good_frames ? static_cast<double>(s.point_us) / s.good_frames : 0;
    state.counters["matrix_us"] = s.matrices ? static_cast<double>(s.matrix_us) / s.matrices : 0;
    state.counters["handover_us"] = s.good_frames ? static_cast<double>(s.handover_us) / s.good_frames : 0;
}
BENCHMARK(BM_FramePass)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The library's cycle on one frame (the frame is copied first: the cycle may
// invert it in place).
void BM_Isp(benchmark::State &state)
{
    if (!ready(state))
        return;
    std::vector<unsigned char> src(road().frame.begin() + IR_HEADER_BYTES, road().frame.end());
    for (auto _ : state) {
        const ITA_RESULT rc = ITA_ISP(instance, src.data(), IR_SRC_SIZE, &pResult);
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_Isp)->Unit(benchmark::kMicrosecond);

void BM_CentrePoint(benchmark::State &state)
{
    if (!ready(state))
        return;
    float t = 0;
    for (auto _ : state) {
        ITA_MeasureTempPoint(instance, pResult.y16Data[IR_CENTER_INDEX], &t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_CentrePoint)->Unit(benchmark::kMicrosecond);

void matrix(benchmark::State &state, ITAMatrixType type)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        const ITA_RESULT rc = ITA_MeasureTempMatrix(instance, pResult.y16Data, IR_WIDTH, IR_HEIGHT, 0, 0, IR_WIDTH,
                                                    IR_HEIGHT, 0.5f, type, tempMatrix, IR_MATRIX_FLOATS);
        if (rc != ITA_OK) {
            state.SkipWithError("matrix measurement refused");
            break;
        }
        benchmark::DoNotOptimize(tempMatrix);
    }
}
void BM_MatrixNormal(benchmark::State &state) { matrix(state, ITA_NORMAL_MATRIX); }
void BM_MatrixFast(benchmark::State &state) { matrix(state, ITA_FAST_MATRIX); }
BENCHMARK(BM_MatrixNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatrixFast)->Unit(benchmark::kMicrosecond);

// The matrix into the ring and the cropped picture into the screen buffer.
void BM_Handover(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        FrameBuffer *slot = Camera_Get_Free_Buffer();
        std::copy(tempMatrix, tempMatrix + IR_MATRIX_FLOATS, slot->tempdata);
        Camera_Commit_Buffer(slot);
        benchmark::DoNotOptimize(ir_handover_picture(&pResult));
    }
}
BENCHMARK(BM_Handover)->Unit(benchmark::kMicrosecond);

// What the device does per frame in the library: cycle, centre, NORMAL matrix.
void BM_DeviceWork(benchmark::State &state)
{
    if (!ready(state))
        return;
    std::vector<unsigned char> src(road().frame.begin() + IR_HEADER_BYTES, road().frame.end());
    float t = 0;
    for (auto _ : state) {
        ITA_ISP(instance, src.data(), IR_SRC_SIZE, &pResult);
        ITA_MeasureTempPoint(instance, pResult.y16Data[IR_CENTER_INDEX], &t);
        ITA_MeasureTempMatrix(instance, pResult.y16Data, IR_WIDTH, IR_HEIGHT, 0, 0, IR_WIDTH, IR_HEIGHT, 0.5f,
                              ITA_NORMAL_MATRIX, tempMatrix, IR_MATRIX_FLOATS);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_DeviceWork)->Unit(benchmark::kMicrosecond);

}  // namespace
