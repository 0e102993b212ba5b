#include "SimRunReport.h"

#include "system_config.h"

#include <cmath>

namespace {

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

double mean(uint64_t total, uint64_t count) { return count ? static_cast<double>(total) / count : 0.0; }

// The measuring range in force: the fixed one, or the one the automatic switch
// chose last (it starts low).
const char *range_name()
{
    const int r = config_get()->temperature.temp_range;
    if (r == TEMP_RANGE_100_400 || (r == TEMP_RANGE_ATUO && auto_temp_range == ITA_INDUSTRY_HIGH))
        return "high";
    return "low";
}

void add(IrFrameStats *to, const IrFrameStats &s)
{
    to->frames += s.frames;
    to->good_frames += s.good_frames;
    to->isp_us += s.isp_us;
    to->point_us += s.point_us;
    to->matrices += s.matrices;
    to->matrix_us += s.matrix_us;
    to->handover_us += s.handover_us;
}

}  // namespace

std::string sim_run_json(const SimRunSample &s)
{
    auto temp = [&](float v) { return s.measured ? number(v) : std::string("null"); };
    return "{\"t_s\":" + number(s.t_s) + ",\"fps\":" + number(s.fps) + ",\"centre_c\":" + temp(s.centre_c) +
           ",\"max_c\":" + temp(s.max_c) + ",\"min_c\":" + temp(s.min_c) + ",\"range\":\"" + s.range +
           "\",\"frame_us\":{\"isp\":" + number(s.isp_us) + ",\"point\":" + number(s.point_us) +
           ",\"matrix\":" + number(s.matrix_us) + ",\"handover\":" + number(s.handover_us) + "}}";
}

void SimRunReport::take()
{
    IrFrameStats s;
    ir_frame_stats_take(&s);
    add(&m_pending, s);
}

long SimRunReport::goodFrames()
{
    take();
    return static_cast<long>(m_total.good_frames + m_pending.good_frames);
}

void SimRunReport::line(double t_s)
{
    take();
    const IrFrameStats s = m_pending;
    add(&m_total, s);
    m_pending = IrFrameStats{};
    const s_temp_info info = GetTemperature(false, false, {0, 0}, {0, 0}, {0, 0});
    const double dt = t_s - m_lastT;
    m_lastT = t_s;
    SimRunSample sample{t_s,
                        dt > 0 ? s.good_frames / dt : 0.0,
                        info.max_temp_value[0] != '\0',
                        info.center_temp,
                        info.max_temp,
                        info.min_temp,
                        range_name(),
                        mean(s.isp_us, s.good_frames),
                        mean(s.point_us, s.good_frames),
                        mean(s.matrix_us, s.matrices),
                        mean(s.handover_us, s.good_frames)};
    std::fprintf(m_out, "%s\n", sim_run_json(sample).c_str());
    std::fflush(m_out);
    ++m_lines;
    if (sample.measured)
        std::fprintf(stderr, "run-sim: %.1f s, %.1f fps, centre %.1f C, max %.1f C, min %.1f C, %s range\n", t_s,
                     sample.fps, info.center_temp, info.max_temp, info.min_temp, sample.range);
    else
        std::fprintf(stderr, "run-sim: %.1f s, %.1f fps, no temperatures yet\n", t_s, sample.fps);
}

void SimRunReport::summary() const
{
    const IrFrameStats &t = m_total;
    std::fprintf(stderr,
                 "run-sim: %llu frames accepted of %llu taken in %.1f s (%.1f fps); per frame: ISP %.1f us, "
                 "centre point %.1f us, matrix %.1f us (%llu matrices), hand-over %.1f us\n",
                 static_cast<unsigned long long>(t.good_frames), static_cast<unsigned long long>(t.frames), m_lastT,
                 m_lastT > 0 ? t.good_frames / m_lastT : 0.0, mean(t.isp_us, t.good_frames),
                 mean(t.point_us, t.good_frames), mean(t.matrix_us, t.matrices), static_cast<unsigned long long>(t.matrices),
                 mean(t.handover_us, t.good_frames));
}
