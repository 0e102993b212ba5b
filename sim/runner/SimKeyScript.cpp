/*
 * Turns the text of a key script into a time-ordered list of SimAction steps. Each text line is
 * stripped of its comment, split into words and walked by a Line cursor: first the time, then the
 * action word, then that action's arguments. One line can yield several steps, such as a press and
 * its release, so the list is sorted by time only after the last line. The first error ends the
 * parse, and *steps is replaced only on success.
 */
#include "SimKeyScript.h"

#include "SimQuote.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
constexpr double kPressS = 0.1;
constexpr double kSwipeS = 0.3;
constexpr double kSwipeStepS = 0.02;
constexpr double kLongestS = 3600.0;
// Far more than a hand-written script holds (an hour of swiping is 180,000);
// a file of long swipes must not take the simulator's memory.
constexpr size_t kMostSteps = 100000;

// A byte that is neither printable nor a blank between words: it would end
// (NUL) or garble a message that shows the word, and a file name holding it
// would not name the file meant.
bool control_byte(char ch)
{
    // Through unsigned char, since a plain char may be signed and bytes from 0x80 up, as in UTF-8
    // names, would then be negative and count as below 0x20.
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\v' && c != '\f') || c == 0x7F;
}

// A cursor over the words of one script line. The readers below take words from `next` on, and on
// failure leave a reason in `error` and return false, so calls can be chained with && and ||.
struct Line {
    std::vector<std::string> words;
    size_t next = 1;  // words[0] is the time
    std::string error;

    bool more() const { return next < words.size(); }
    const std::string &peek() const { return words[next]; }

    // Keeps the first reason, and returns false so that a caller can write `return fail(...)`.
    bool fail(const std::string &why)
    {
        if (error.empty())
            error = why;
        return false;
    }

    // zero_ok tells a start time from a duration and sets the upper limit too: a time may be 0 to
    // 1,000,000 s, a duration must be above 0 and at most 3600 s. The whole word must be a number,
    // so "2.5s" is refused.
    bool seconds(const char *what, double *out, bool zero_ok)
    {
        if (!more())
            return fail(std::string("missing ") + what);
        const std::string &w = words[next++];
        errno = 0;
        char *end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (w.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < 0.0 || (!zero_ok && v == 0.0) ||
            v > (zero_ok ? 1e6 : kLongestS))
            return fail("\"" + w + "\" is not " + what);
        *out = v;
        return true;
    }

    bool whole(const char *what, int lo, int hi, int *out)
    {
        if (!more())
            return fail(std::string("missing ") + what);
        const std::string &w = words[next++];
        errno = 0;
        char *end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 10);
        if (w.empty() || *end != '\0' || errno != 0)
            return fail(std::string(what) + " \"" + w + "\" is not a whole number");
        if (v < lo || v > hi)
            return fail(std::string(what) + " " + w + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        *out = static_cast<int>(v);
        return true;
    }

    bool point(int *x, int *y)
    {
        return whole("x", 0, kScreenW - 1, x) && whole("y", 0, kScreenH - 1, y);
    }

    // An optional "<word> S" at the end of the line.
    bool duration(const char *word, double fallback, double *out)
    {
        *out = fallback;
        // Another word is left in place for done() to report: in "key power hld 2" the message
        // names "hld".
        if (!more() || peek() != word)
            return true;
        ++next;
        return seconds((std::string("a duration in seconds after \"") + word + "\"").c_str(), out, false);
    }

    bool done()
    {
        if (more())
            return fail("unexpected \"" + peek() + "\"");
        return true;
    }
};

SimAction step(double t, SimActionKind kind, int line)
{
    SimAction a;
    a.t = t;
    a.kind = kind;
    a.line = line;
    return a;
}

SimAction touch(double t, int x, int y, bool down, int line)
{
    SimAction a = step(t, SimActionKind::Touch, line);
    a.x = x;
    a.y = y;
    a.down = down;
    return a;
}

// The steps of one line after its time.
bool parse_line(Line &l, double t, int n, std::vector<SimAction> *out)
{
    // The caller has made sure that a word follows the time.
    const std::string verb = l.words[l.next++];
    if (verb == "key") {
        if (!l.more())
            return l.fail("missing the key's name");
        const std::string &name = l.words[l.next++];
        const SimButton *b = sim_button_find(name);
        if (!b)
            return l.fail("unknown key \"" + name + "\" (" + sim_button_names() + " or 1-5)");
        double hold;
        if (!l.duration("hold", kPressS, &hold) || !l.done())
            return false;
        SimAction a = step(t, SimActionKind::Button, n);
        a.button = b;
        a.down = true;
        out->push_back(a);
        // The same action is reused for the release: "2.5 key power hold 2.0" gives down at 2.5
        // and up at 4.5.
        a.t = t + hold;
        a.down = false;
        out->push_back(a);
        return true;
    }
    if (verb == "tap") {
        int x, y;
        double hold;
        if (!l.point(&x, &y) || !l.duration("hold", kPressS, &hold) || !l.done())
            return false;
        out->push_back(touch(t, x, y, true, n));
        out->push_back(touch(t + hold, x, y, false, n));
        return true;
    }
    if (verb == "swipe") {
        int x0, y0, x1, y1;
        double over;
        if (!l.point(&x0, &y0) || !l.point(&x1, &y1) || !l.duration("over", kSwipeS, &over) || !l.done())
            return false;
        // One touch per 20 ms, and at least one so that even a very short swipe reaches its end
        // point. The default 0.3 s gives 15; "3.2 swipe 300 120 40 120" then has its first at
        // about 3.22 s with x = 300 - 260/15, rounded to 283.
        const int steps = std::max(1, static_cast<int>(std::lround(over / kSwipeStepS)));
        out->push_back(touch(t, x0, y0, true, n));
        for (int i = 1; i <= steps; ++i) {
            const double f = static_cast<double>(i) / steps;
            out->push_back(touch(t + over * f, static_cast<int>(std::lround(x0 + (x1 - x0) * f)),
                                 static_cast<int>(std::lround(y0 + (y1 - y0) * f)), true, n));
        }
        // Same time as the last slide step, where f is 1; the stable sort keeps the lift behind
        // it.
        out->push_back(touch(t + over, x1, y1, false, n));
        return true;
    }
    if (verb == "battery") {
        SimAction a = step(t, SimActionKind::Battery, n);
        if (!l.whole("the battery's percent", 0, 100, &a.percent) || !l.done())
            return false;
        out->push_back(a);
        return true;
    }
    if (verb == "charger") {
        if (!l.more())
            return l.fail("missing on, off or full after \"charger\"");
        const std::string &word = l.words[l.next++];
        const char *status = sim_charger_status(word);
        if (!status)
            return l.fail("charger \"" + word + "\" is not on, off or full");
        if (!l.done())
            return false;
        SimAction a = step(t, SimActionKind::Charger, n);
        a.text = status;
        out->push_back(a);
        return true;
    }
    if (verb == "meter") {
        if (!l.more() || l.peek() != "next")
            return l.fail("\"meter\" takes \"next\"");
        ++l.next;
        if (!l.done())
            return false;
        out->push_back(step(t, SimActionKind::MeterNext, n));
        return true;
    }
    if (verb == "screenshot") {
        // Exactly one word must be left; a name with a space arrives as two and is refused.
        if (l.next + 1 != l.words.size())
            return l.fail("\"screenshot\" takes one file name (without spaces)");
        SimAction a = step(t, SimActionKind::Screenshot, n);
        a.text = l.words[l.next++];
        out->push_back(a);
        return true;
    }
    return l.fail("unknown action \"" + verb + "\" (key, tap, swipe, battery, charger, meter, screenshot)");
}

}  // namespace

const char *sim_charger_status(const std::string &word)
{
    if (word == "on")
        return "Charging";
    if (word == "off")
        return "Discharging";
    if (word == "full")
        return "Full";
    return nullptr;
}

bool sim_key_script_parse(const std::string &text, const std::string &name, std::vector<SimAction> *steps,
                          std::string *error)
{
    std::vector<SimAction> out;
    std::istringstream in(text);
    std::string raw;
    for (int n = 1; std::getline(in, raw); ++n) {
        // The comment is cut off before the byte check, so control characters inside a comment are
        // accepted.
        raw = raw.substr(0, raw.find('#'));
        for (const char c : raw)
            if (control_byte(c)) {
                *error = name + ":" + std::to_string(n) + ": a control character in " + sim_quote(raw);
                return false;
            }
        Line l;
        std::istringstream words(raw);
        for (std::string w; words >> w;)
            l.words.push_back(w);
        if (l.words.empty())
            continue;
        double t = 0.0;
        // Line starts at the action; step back so that seconds() reads words[0] and leaves `next`
        // at 1 for parse_line.
        l.next = 0;
        bool ok = l.seconds("a time in seconds", &t, true);
        if (ok && !l.more())
            ok = l.fail("missing the action after the time");
        if (!ok || !parse_line(l, t, n, &out)) {
            *error = name + ":" + std::to_string(n) + ": " + l.error;
            return false;
        }
        // Checked after each line, which can itself add up to 180,002 steps (a 3600 s swipe), so
        // the list may pass the limit by that much before it is refused.
        if (out.size() > kMostSteps) {
            *error = name + ":" + std::to_string(n) + ": more than " + std::to_string(kMostSteps) + " steps";
            return false;
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const SimAction &a, const SimAction &b) { return a.t < b.t; });
    *steps = std::move(out);
    return true;
}
