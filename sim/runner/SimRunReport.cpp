#include "SimRunReport.h"

#include "ir_cv_120_90.h"
#include "ringfifo.h"
#include "system_config.h"

#include <algorithm>
#include <cmath>

namespace {

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

double mean(uint64_t total, uint64_t count) { return count ? static_cast<double>(total) / count : 0.0; }

// The range a matrix was measured in; for one whose range the frame thread
// could not read, the range in force: the fixed one, or the one the automatic
// switch chose last (it starts low).
const char *range_name(int matrix_range)
{
    if (matrix_range == ITA_INDUSTRY_HIGH || matrix_range == ITA_INDUSTRY_LOW)
        return matrix_range == ITA_INDUSTRY_HIGH ? "high" : "low";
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

// Before the loop's first pass there is nothing to share out: all idle.
double idle_pct(double busy_s, double wall_s)
{
    return wall_s > 0 ? std::clamp(100.0 * (1.0 - busy_s / wall_s), 0.0, 100.0) : 100.0;
}

}  // namespace

std::string sim_run_json(const SimRunSample &s)
{
    auto temp = [&](float v) { return s.measured ? number(v) : std::string("null"); };
    return "{\"t_s\":" + number(s.t_s) + ",\"fps\":" + number(s.fps) + ",\"centre_c\":" + temp(s.centre_c) +
           ",\"max_c\":" + temp(s.max_c) + ",\"min_c\":" + temp(s.min_c) + ",\"range\":\"" + s.range +
           "\",\"shown_fps\":" + number(s.shown_fps) + ",\"loop_idle_pct\":" + number(s.loop_idle_pct) +
           ",\"frame_us\":{\"isp\":" + number(s.isp_us) + ",\"point\":" + number(s.point_us) +
           ",\"matrix\":" + number(s.matrix_us) + ",\"handover\":" + number(s.handover_us) + "}}";
}

SimRunReport::SimRunReport(FILE *out) : m_out(out), m_matrix(RING_MATRIX_FLOATS) {}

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

bool SimRunReport::flushed(uint64_t picture)
{
    if (picture <= m_picture)
        return false;
    m_picture = picture;
    ++m_shown;
    return true;
}

void SimRunReport::line(double t_s, double loop_busy_s, double loop_wall_s)
{
    // The frames after the pictures: the frame thread counts a frame before
    // it hands its picture over, so every picture counted so far has its
    // frame among those taken now.
    const uint64_t shown = m_shown;
    take();
    const IrFrameStats s = m_pending;
    add(&m_total, s);
    m_pending = IrFrameStats{};
    // The last matrix seen stays in force while the interface has taken the
    // newer ones. The centre and the range are those of that matrix's frame:
    // the frame thread's newest centre, and the range the automatic switch
    // chose, may be frames younger (after a range change the centre read the
    // new range while the matrices still held the old one's), and the line's
    // temperatures and range are one frame's.
    if (Ring_Peek_Newest(m_matrix.data(), &m_centre, &m_range)) {
        const auto [lo, hi] = std::minmax_element(m_matrix.begin(), m_matrix.end());
        m_min = *lo;
        m_max = *hi;
        m_measured = true;
    }
    const double dt = t_s - m_lastT;
    const double busy = loop_busy_s - m_lastBusy;
    const double wall = loop_wall_s - m_lastWall;
    SimRunSample sample{t_s,
                        dt > 0 ? s.good_frames / dt : 0.0,
                        m_measured,
                        m_centre,
                        m_max,
                        m_min,
                        range_name(m_range),
                        dt > 0 ? static_cast<double>(shown - m_lastShown) / dt : 0.0,
                        idle_pct(busy, wall),
                        mean(s.isp_us, s.good_frames),
                        mean(s.point_us, s.good_frames),
                        mean(s.matrix_us, s.matrices),
                        mean(s.handover_us, s.good_frames)};
    m_lastT = t_s;
    m_lastShown = shown;
    m_lastBusy = loop_busy_s;
    m_lastWall = loop_wall_s;
    std::fprintf(m_out, "%s\n", sim_run_json(sample).c_str());
    std::fflush(m_out);
    if (sample.measured)
        std::fprintf(stderr,
                     "run-sim: %.1f s, %.1f fps, %.1f shown, loop idle %.0f %%, centre %.1f C, max %.1f C, "
                     "min %.1f C, %s range\n",
                     t_s, sample.fps, sample.shown_fps, sample.loop_idle_pct, m_centre, m_max, m_min,
                     sample.range);
    else
        std::fprintf(stderr, "run-sim: %.1f s, %.1f fps, %.1f shown, loop idle %.0f %%, no temperatures yet\n", t_s,
                     sample.fps, sample.shown_fps, sample.loop_idle_pct);
}

void SimRunReport::summary() const
{
    const IrFrameStats &t = m_total;
    std::fprintf(stderr,
                 "run-sim: %llu frames accepted of %llu taken in %.1f s (%.1f fps), %llu pictures shown (%.1f fps), "
                 "main loop idle %.0f %% of the time; per frame: ISP %.1f us, centre point %.1f us, matrix %.1f us "
                 "(%llu matrices), hand-over %.1f us\n",
                 static_cast<unsigned long long>(t.good_frames), static_cast<unsigned long long>(t.frames), m_lastT,
                 m_lastT > 0 ? t.good_frames / m_lastT : 0.0, static_cast<unsigned long long>(m_lastShown),
                 m_lastT > 0 ? m_lastShown / m_lastT : 0.0,
                 idle_pct(m_lastBusy, m_lastWall),
                 mean(t.isp_us, t.good_frames), mean(t.point_us, t.good_frames), mean(t.matrix_us, t.matrices),
                 static_cast<unsigned long long>(t.matrices), mean(t.handover_us, t.good_frames));
}
