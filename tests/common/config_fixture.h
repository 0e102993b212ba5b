#pragma once
// Settings tests run on a simulated board (the settings file lives in its /mnt)
// with the library calls recorded by the fake.
#include "config_compare.h"
#include "ir_glue.h"
#include "ita_fake.h"
#include "sim/sim_fixture.h"
#include "system_config.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <iterator>
#include <string>

class ConfigTest : public SimBoardTest {
protected:
    void SetUp() override
    {
        SimBoardTest::SetUp();
        ita_fake_reset(0x1000);
        set_default_config(config_get());
    }
    std::string file() const { return at(CONFIG_FILE); }
    void write_file(const std::string &text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::string read_file() const
    {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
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
