/*
 * Reads a line-based drawing language into ImageDesc command lists and renders such a list to a
 * canvas. parse_vector_desc wraps a line's words in a Line, whose readers consume them left to
 * right; shape and the paint helpers turn them into closures that join the current image or group.
 * Helpers report trouble by throwing Error, which the parser catches and returns as text with
 * origin and line number. render_image replays the commands, and an empty paint function is the
 * shared sign for erasing.
 */
#include "vector_desc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "ITADTD.h"

namespace {

// The library palettes the interface shows.
const std::map<std::string, int> kPalettes = {
    {"ITA_WHITE_HEAT", ITA_WHITE_HEAT}, {"ITA_LAVA", ITA_LAVA},       {"ITA_IRON_RED", ITA_IRON_RED},
    {"ITA_HOT_IRON", ITA_HOT_IRON},     {"ITA_ARCTIC", ITA_ARCTIC},   {"ITA_RAINBOW", ITA_RAINBOW},
    {"ITA_BLACK_HOT", ITA_BLACK_HOT},
};

struct Error {
    std::string what;
};

// A cursor over one line's words. Reading order is operand order, so callers store values in
// separate declarators or statements instead of making several reads in one argument list, where
// C++ leaves the order open.
class Line {
public:
    explicit Line(std::vector<std::string> words) : w_(std::move(words)) {}
    bool done() const { return at_ == w_.size(); }
    size_t left() const { return w_.size() - at_; }
    std::string word(const char *what)
    {
        if (done())
            throw Error{std::string("missing ") + what};
        return w_[at_++];
    }
    float number(const char *what)
    {
        const std::string s = word(what);
        char *end = nullptr;
        const float v = std::strtof(s.c_str(), &end);
        // The number must fill the whole word: in '12px' strtof stops at the p, *end is not 0 and
        // the word is refused.
        if (s.empty() || *end)
            throw Error{std::string("bad ") + what + " '" + s + "'"};
        return v;
    }
    Rgba colour()
    {
        const std::string s = word("colour");
        // Checking the digits first matters because strtoul would also take a sign or a 0x prefix.
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!ok)
            throw Error{"bad colour '" + s + "'"};
        const unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
        // Six digits get full alpha: #FF8000 becomes FF8000FF, so red is 1, green 128/255, blue 0
        // and alpha 1.
        const unsigned long rgba = s.size() == 7 ? (v << 8 | 0xFF) : v;
        return Rgba{(rgba >> 24 & 0xFF) / 255.0f, (rgba >> 16 & 0xFF) / 255.0f, (rgba >> 8 & 0xFF) / 255.0f,
                    (rgba & 0xFF) / 255.0f};
    }
    void end()
    {
        if (!done())
            throw Error{"unexpected '" + w_[at_] + "'"};
    }

private:
    std::vector<std::string> w_;
    size_t at_ = 0;
};

bool is_identifier(const std::string &s)
{
    return !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::vector<float> points(Line &l, size_t min_points)
{
    std::vector<float> xy;
    // Takes everything left on the line, so the points must come last. A poly needs 3 points, that
    // is at least 6 numbers, and 7 is refused because half a pair is left over.
    while (!l.done())
        xy.push_back(l.number("coordinate"));
    if (xy.size() % 2 || xy.size() < 2 * min_points)
        throw Error{"needs at least " + std::to_string(min_points) + " points as x y pairs"};
    return xy;
}

// A shape; `closed` tells whether it may be filled.
Distance shape(Line &l, bool &closed)
{
    const std::string kind = l.word("shape");
    closed = true;
    if (kind == "rect") {
        const float x = l.number("x"), y = l.number("y"), w = l.number("width"), h = l.number("height");
        const float r = l.done() ? 0 : l.number("radius");
        return rect_distance(x, y, w, h, r);
    }
    if (kind == "circle") {
        const float cx = l.number("cx"), cy = l.number("cy"), r = l.number("radius");
        return ellipse_distance(cx, cy, r, r);
    }
    if (kind == "ellipse") {
        const float cx = l.number("cx"), cy = l.number("cy"), rx = l.number("rx"), ry = l.number("ry");
        return ellipse_distance(cx, cy, rx, ry);
    }
    if (kind == "poly")
        return polygon_distance(points(l, 3));
    // The distances of the kinds below do not go negative, so there is no inside to fill; callers
    // use closed to refuse that, while strokes accept both sorts.
    closed = false;
    if (kind == "line") {
        std::vector<float> xy;
        // Exactly four numbers are read, so a fifth is left for end() to report, whereas path
        // would take it as a coordinate.
        for (int i = 0; i < 4; ++i)
            xy.push_back(l.number("coordinate"));
        return polyline_distance(xy);
    }
    if (kind == "path")
        return polyline_distance(points(l, 2));
    if (kind == "arc") {
        const float cx = l.number("cx"), cy = l.number("cy"), r = l.number("radius");
        const float a0 = l.number("start angle"), a1 = l.number("end angle");
        // arc_distance counts on a rising range, so an arc through 0 is written 350 to 370, not
        // 350 to 10. The negated form also refuses NaN, which strtof can return.
        if (!(a0 < a1 && a1 - a0 <= 360))
            throw Error{"arc angles must rise by at most 360"};
        return arc_distance(cx, cy, r, a0, a1);
    }
    throw Error{"unknown shape '" + kind + "'"};
}

Paint solid(Rgba c)
{
    return [c](float, float) { return c; };
}

Paint palette_paint(const PaletteLookup &lookup, int palette, bool horizontal, float x, float y, float w, float h)
{
    // The captures are copies, the lookup included, because the closure lives on in a DrawCommand
    // after parsing has ended.
    return [=](float px, float py) {
        // Grey rises left to right, or bottom to top since y points down. On a strip 256 wide, the
        // pixel centres 0.5 to 255.5 map to greys 0 to 255, one each.
        const float t = horizontal ? (px - x) / w : (y + h - py) / h;
        const int grey = std::clamp(static_cast<int>(t * 256), 0, 255);
        return lookup(palette, grey);
    };
}

std::vector<std::string> words_of(const std::string &line)
{
    std::istringstream in(line.substr(0, line.find("//")));
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

} // namespace

// Returns an empty string on success. On the first bad line it stops, and images keeps what was
// added before that point. images may hold earlier results: their names stay reserved and can be
// drawn with use, while groups last for one call only.
std::string parse_vector_desc(const std::string &text, const std::string &origin, const PaletteLookup &palette,
                              std::vector<ImageDesc> &images)
{
    std::map<std::string, std::vector<DrawCommand>> groups;
    std::set<std::string> names;
    for (const ImageDesc &im : images)
        names.insert(im.name);
    // Points into images or groups. push_back may move the images, so this is set anew right after
    // each one; map entries stay in place when others are added.
    std::vector<DrawCommand> *current = nullptr;
    std::string current_name;
    // The commands of an earlier group or image.
    auto earlier = [&](const std::string &name) -> const std::vector<DrawCommand> * {
        // Refusing the open image or group keeps use from copying a list into itself, where
        // push_back could invalidate the loop over it.
        if (name == current_name)
            return nullptr;
        const auto g = groups.find(name);
        if (g != groups.end())
            return &g->second;
        for (const ImageDesc &im : images)
            if (im.name == name)
                return &im.commands;
        return nullptr;
    };
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before blank lines are skipped, so that messages match the text.
        ++number;
        std::vector<std::string> w = words_of(raw);
        if (w.empty())
            continue;
        try {
            Line l(w);
            const std::string cmd = l.word("command");
            if (cmd == "image" || cmd == "group") {
                const std::string name = l.word("name");
                if (!is_identifier(name))
                    throw Error{"bad name '" + name + "'"};
                if (!names.insert(name).second)
                    throw Error{"'" + name + "' is defined twice"};
                if (cmd == "image") {
                    ImageDesc im;
                    im.name = name;
                    im.width = static_cast<int>(l.number("width"));
                    im.height = static_cast<int>(l.number("height"));
                    if (im.width < 1 || im.height < 1 || im.width > 2047 || im.height > 2047)
                        throw Error{"image size out of 1..2047"};
                    images.push_back(std::move(im));
                    current = &images.back().commands;
                } else {
                    current = &groups[name];
                }
                current_name = name;
                l.end();
                continue;
            }
            if (!current)
                throw Error{"'" + cmd + "' before the first image or group"};
            bool closed = false;
            if (cmd == "fill") {
                const Rgba c = l.colour();
                Distance d = shape(l, closed);
                if (!closed)
                    throw Error{"only a closed shape can be filled"};
                current->push_back({std::move(d), solid(c)});
            } else if (cmd == "stroke") {
                const Rgba c = l.colour();
                const float width = l.number("width");
                current->push_back({stroke_of(shape(l, closed), width), solid(c)});
            } else if (cmd == "erase") {
                Distance d = shape(l, closed);
                if (!closed)
                    throw Error{"only a closed shape can be erased"};
                current->push_back({std::move(d), Paint()});
            } else if (cmd == "cut") {
                const float width = l.number("width");
                // stroke_of gives even an open shape an inside, so no closed check is needed.
                current->push_back({stroke_of(shape(l, closed), width), Paint()});
            } else if (cmd == "palette") {
                const std::string name = l.word("palette");
                const auto p = kPalettes.find(name);
                if (p == kPalettes.end())
                    throw Error{"unknown palette '" + name + "'"};
                const std::string dir = l.word("direction");
                if (dir != "h" && dir != "v")
                    throw Error{"direction must be h or v"};
                const float x = l.number("x"), y = l.number("y"), wd = l.number("width"), ht = l.number("height");
                const float r = l.done() ? 0 : l.number("radius");
                current->push_back({rect_distance(x, y, wd, ht, r),
                                    palette_paint(palette, p->second, dir == "h", x, y, wd, ht)});
            } else if (cmd == "use") {
                const std::string name = l.word("name");
                const std::vector<DrawCommand> *source = earlier(name);
                if (!source)
                    throw Error{"'" + name + "' is not an earlier image or group"};
                float dx = 0, dy = 0;
                // Offsets come as a pair or not at all; a lone dx ends in 'missing dy'.
                if (!l.done()) {
                    dx = l.number("dx");
                    dy = l.number("dy");
                }
                for (const DrawCommand &c : *source) {
                    // The paint moves with the shape, so a palette strip keeps its colours. An
                    // empty paint must stay empty, since a wrapper around it would no longer read
                    // as an erase and would call an empty function.
                    Paint moved;
                    if (c.paint)
                        moved = [p = c.paint, dx, dy](float x, float y) { return p(x - dx, y - dy); };
                    current->push_back({translated(c.shape, dx, dy), moved});
                }
            } else {
                throw Error{"unknown command '" + cmd + "'"};
            }
            l.end();
        } catch (const Error &e) {
            return origin + ":" + std::to_string(number) + ": " + e.what;
        }
    }
    return "";
}

VectorCanvas render_image(const ImageDesc &image)
{
    VectorCanvas canvas(image.width, image.height);
    // Order matters: an erase removes only what earlier commands painted, and later ones can fill
    // the hole again.
    for (const DrawCommand &c : image.commands) {
        if (c.paint)
            canvas.paint(c.shape, c.paint);
        else
            canvas.erase(c.shape, 1.0f);
    }
    return canvas;
}
