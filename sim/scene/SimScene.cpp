/*
 * Turns a user's JSON text into a scene, and a scene into one frame of temperatures. The raw text
 * is checked for NUL and parsed by cJSON into a tree, whose keys and values are then checked
 * strictly and copied into plain structs. The checking helpers share one convention: false means
 * stop, with the reason in the caller's error string, so they chain with && and the first failure
 * is the one reported. Rendering asks for the temperature at each pixel centre, where the last
 * object covering it wins.
 */
#include "SimScene.h"

#include "SimQuote.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Reads one number into *out, which is written only after all the checks have passed. The bounds
// themselves are allowed: with -30..500 a temp_c of 500 passes, while 600 gives: objects[0]:
// "temp_c" must lie in -30..500.
bool number(const cJSON *obj, const char *key, bool required, double lo, double hi, double *out, std::string *error,
            const std::string &where)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(obj, key);
    if (!item) {
        if (required)
            *error = where + ": \"" + key + "\" is missing";
        // An absent optional key counts as success and leaves *out as the caller set it.
        return !required;
    }
    // A literal such as 1e999 overflows to infinity, and a NaN would slip through both range
    // comparisons below, so finiteness is settled first.
    if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble)) {
        *error = where + ": \"" + key + "\" must be a number";
        return false;
    }
    if (item->valuedouble < lo || item->valuedouble > hi) {
        char range[64];
        std::snprintf(range, sizeof range, " must lie in %g..%g", lo, hi);
        *error = where + ": \"" + key + "\"" + range;
        return false;
    }
    *out = item->valuedouble;
    return true;
}

// Keys a typo could hide behind are refused rather than ignored, and so is a
// key given twice: only one of the two would count, silently.
bool only_keys(const cJSON *obj, std::initializer_list<const char *> keys, std::string *error, const std::string &where)
{
    for (const cJSON *item = obj->child; item; item = item->next) {
        bool known = false;
        for (const char *k : keys)
            known = known || std::strcmp(item->string, k) == 0;
        if (!known) {
            *error = where + ": unknown key " + sim_quote(item->string);
            return false;
        }
        // Unknown keys were refused above, so the earlier siblings are distinct known keys and
        // this rescan stays short however long the object is.
        for (const cJSON *earlier = obj->child; earlier != item; earlier = earlier->next)
            if (std::strcmp(earlier->string, item->string) == 0) {
                *error = where + ": key " + sim_quote(item->string) + " given twice";
                return false;
            }
    }
    return true;
}

bool json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A NUL character would end a key or a name early once parsed ("objects\u0000x"
// read as "objects"): refused wherever it stands, raw or escaped.
bool has_nul(const std::string &text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0')
            return true;
        if (text[i] == '\\' && i + 1 < text.size()) {
            // Two backslashes followed by u0000 are an escaped backslash and plain characters, not
            // a NUL. Stepping over the second backslash below keeps it from being taken for the
            // start of an escape.
            if (text.compare(i + 1, 5, "u0000") == 0)
                return true;
            ++i;  // the escaped character, which may be a backslash
        }
    }
    return false;
}

bool parse_object(const cJSON *o, int index, SimSceneObject *out, std::string *error)
{
    const std::string where = "objects[" + std::to_string(index) + "]";
    if (!cJSON_IsObject(o)) {
        *error = where + ": not an object";
        return false;
    }
    const cJSON *shape = cJSON_GetObjectItemCaseSensitive(o, "shape");
    const std::string s = cJSON_IsString(shape) ? shape->valuestring : "";
    const double span = 1000.0;
    if (s == "disc") {
        out->shape = SimSceneObject::Shape::Disc;
        // The key check runs before the reads, since number() sees just one of two equal keys. It
        // also ties the fields to the shape: a width on a disc is refused as unknown.
        return only_keys(o, {"shape", "x", "y", "radius", "temp_c"}, error, where) &&
               number(o, "x", true, -span, span, &out->x, error, where) &&
               number(o, "y", true, -span, span, &out->y, error, where) &&
               number(o, "radius", true, 0.0, span, &out->radius, error, where) &&
               number(o, "temp_c", true, SimScene::MIN_C, SimScene::MAX_C, &out->tempC, error, where);
    }
    if (s == "rect") {
        out->shape = SimSceneObject::Shape::Rect;
        return only_keys(o, {"shape", "x", "y", "width", "height", "temp_c"}, error, where) &&
               number(o, "x", true, -span, span, &out->x, error, where) &&
               number(o, "y", true, -span, span, &out->y, error, where) &&
               number(o, "width", true, 0.0, span, &out->width, error, where) &&
               number(o, "height", true, 0.0, span, &out->height, error, where) &&
               number(o, "temp_c", true, SimScene::MIN_C, SimScene::MAX_C, &out->tempC, error, where);
    }
    *error = where + ": \"shape\" must be \"disc\" or \"rect\"";
    return false;
}

}  // namespace

SimScene SimScene::room()
{
    SimScene scene;
    scene.backgroundC = 22.0;
    scene.objects.push_back({SimSceneObject::Shape::Disc, 52.0, 42.0, 18.0, 0.0, 0.0, 36.5});
    scene.objects.push_back({SimSceneObject::Shape::Rect, 88.0, 38.0, 0.0, 18.0, 30.0, 80.0});
    return scene;
}

bool SimScene::parse(const std::string &text, std::string *error)
{
    if (has_nul(text)) {
        *error = "scene: a NUL character in the text";
        return false;
    }
    const char *end = nullptr;
    // With the last argument false, cJSON accepts text behind the value and sets end to where it
    // stopped; the loop below then lets nothing but white space follow.
    Json root(cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, false), cJSON_Delete);
    if (!root || !cJSON_IsObject(root.get())) {
        *error = "scene: not a JSON object";
        return false;
    }
    for (const char *p = end; p && p < text.data() + text.size(); ++p)
        if (!json_space(*p)) {
            *error = "scene: text after the JSON object";
            return false;
        }
    // Built in a local scene and assigned to this object as the last step, so a failed parse
    // leaves the previous scene whole.
    SimScene scene;
    scene.objects.clear();
    if (!only_keys(root.get(), {"background_c", "objects"}, error, "scene") ||
        !number(root.get(), "background_c", true, MIN_C, MAX_C, &scene.backgroundC, error, "scene"))
        return false;
    // A missing list is allowed and gives a bare background, but a null or any other type is an
    // error.
    const cJSON *objects = cJSON_GetObjectItemCaseSensitive(root.get(), "objects");
    if (objects && !cJSON_IsArray(objects)) {
        *error = "scene: \"objects\" must be a list";
        return false;
    }
    int index = 0;
    for (const cJSON *o = objects ? objects->child : nullptr; o; o = o->next, ++index) {
        SimSceneObject obj{};
        if (!parse_object(o, index, &obj, error))
            return false;
        scene.objects.push_back(obj);
    }
    *this = scene;
    return true;
}

// A disc includes its edge; a rectangle includes its left and top edges but not the right and
// bottom ones, so two rectangles side by side share no pixel. With x 88 and width 18 the centres
// 88.5 to 105.5 count, which is columns 88 to 105.
float SimScene::at(int x, int y) const
{
    const double px = x + 0.5;
    const double py = y + 0.5;
    double t = backgroundC;
    for (const SimSceneObject &o : objects) {
        const bool inside = o.shape == SimSceneObject::Shape::Disc
                                ? (px - o.x) * (px - o.x) + (py - o.y) * (py - o.y) <= o.radius * o.radius
                                : px >= o.x && px < o.x + o.width && py >= o.y && py < o.y + o.height;
        if (inside)
            t = o.tempC;
    }
    return static_cast<float>(t);
}

std::vector<float> SimScene::render() const
{
    // 120 * 90 = 10,800 values; pixel (3, 2) lands at 2 * 120 + 3 = 243.
    std::vector<float> temps(static_cast<size_t>(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            temps[static_cast<size_t>(y) * WIDTH + x] = at(x, y);
    return temps;
}
