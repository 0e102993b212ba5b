#pragma once
// Settings tests run on a simulated board (the settings file lives in its /mnt)
// with the library calls recorded by the fake.
#include "config_compare.h"
#include "ir_glue.h"
#include "ita_fake.h"
#include "sim/sim_fixture.h"
#include "support/text_file.h"
#include "system_config.h"

#include <cjson/cJSON.h>

#include <string>

// One field of the record each, for tables of cases.
namespace field {
inline int color(const SystemConfig &c) { return c.color_mode; }
inline int emissivity(const SystemConfig &c) { return c.measurement.emissivity; }
inline int distance(const SystemConfig &c) { return c.measurement.distance; }
inline int reflect(const SystemConfig &c) { return c.measurement.reflect_temp; }
inline int range(const SystemConfig &c) { return c.temperature.temp_range; }
inline int unit(const SystemConfig &c) { return c.temperature.unit; }
inline int max_mark(const SystemConfig &c) { return c.temperature.max_temp_mark; }
inline int min_mark(const SystemConfig &c) { return c.temperature.min_temp_mark; }
inline int high(const SystemConfig &c) { return c.temperature.alarms.high_temp; }
inline int language(const SystemConfig &c) { return c.system.language; }
inline int first_lang(const SystemConfig &c) { return c.system.first_set_language; }
inline int shutdown(const SystemConfig &c) { return c.system.auto_shutdown; }
inline int brightness(const SystemConfig &c) { return c.system.screen_brightness; }
inline int dist_unit(const SystemConfig &c) { return c.system.distance_unit; }
}  // namespace field

class ConfigTest : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        ita_fake_reset(0x1000);
        set_default_config(config_get());
    }
    std::string file() const { return at(CONFIG_FILE); }
    void write_file(const std::string &text) const { write_text(file(), text); }
    std::string read_file() const { return read_text(file()); }
    // The default settings text with the value at `path` ("a/b/c") replaced by
    // the JSON text `value`, or removed when `value` is null.
    static std::string defaults_with(const char *path, const char *value)
    {
        SystemConfig d;
        set_default_config(&d);
        char *text = config_to_json(&d);
        std::string s = with_value(text, path, value);
        free(text);
        return s;
    }
    // The same on any settings text.
    static std::string with_value(const std::string &text, const char *path, const char *value)
    {
        cJSON *root = cJSON_Parse(text.c_str());
        cJSON *obj = root;
        std::string p = path;
        size_t slash;
        while ((slash = p.find('/')) != std::string::npos) {
            obj = cJSON_GetObjectItemCaseSensitive(obj, p.substr(0, slash).c_str());
            p = p.substr(slash + 1);
        }
        if (value)
            cJSON_ReplaceItemInObjectCaseSensitive(obj, p.c_str(), cJSON_CreateRaw(value));
        else
            cJSON_DeleteItemFromObjectCaseSensitive(obj, p.c_str());
        char *out = cJSON_Print(root);
        std::string s = out;
        free(out);
        cJSON_Delete(root);
        return s;
    }
    // Loads `text` over the defaults.
    static SystemConfig load_text(const std::string &text, int *rc = nullptr)
    {
        SystemConfig c;
        set_default_config(&c);
        int r = config_from_json(text.data(), text.size(), &c);
        if (rc)
            *rc = r;
        return c;
    }
};
