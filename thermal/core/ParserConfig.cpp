// The module's configuration text: Base64 of AES-128-CBC cipher text (key
// pair 1) holding ASCII lines. A FUNCTION section of key=value; lines fills the
// function record; MTOPTION and ISP sections hold entries, each started by a
// "lensType" line and filled by the lines after it.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ConfigKeys.h"
#include "CorvelLog.h"
#include "EncryptText.h"
#include "Parser.h"
#include "porting.h"

namespace {

// Tag 2: package, configuration, flash and cold/hot record memory.
constexpr int kMemTag = 2;
constexpr int kVersionLen = sizeof(ITA_FUNCTION_CONFIG::versionNumber);
// First capacity of an entry array; it doubles from there.
constexpr int kFirstEntries = 4;

enum class Section { Function, MtOption, Isp };

// Whether the line names the key: its name occurs before the line's first
// "=". A key name in a value or in a trailing remark must not take the line.
bool names_key(const char *line, const char *key)
{
    const char *eq = std::strchr(line, '=');
    const char *at = std::strstr(line, key);
    return eq && at && at < eq;
}

// The value of key in line: the text between the line's first "=" and the
// first ";" after it.
bool value_text(const char *line, const char *key, char *out)
{
    if (!line || !key || !names_key(line, key))
        return false;
    const char *eq = std::strchr(line, '=');
    // The ";" that ends the value is the first one after the "=": one before
    // it would give a negative length.
    const char *semi = std::strchr(eq + 1, ';');
    if (!semi || semi == eq + 1)
        return false;
    const size_t n = std::min<size_t>(static_cast<size_t>(semi - eq - 1), Parser::CONFIG_LINE_LEN - 1);
    std::memcpy(out, eq + 1, n);
    out[n] = '\0';
    return true;
}

// A number filling all of text but blanks around it.
bool whole_float(const char *text, float *value)
{
    char *end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Any byte a plain-text line does not hold: what a text decrypted with the
// wrong key (or not meant for this module) is made of.
bool is_plain_text(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7F) || u == '\t' || u == '\n' || u == '\r';
    });
}

// One value read for a key, before it is stored.
struct ParsedValue {
    int i = 0;
    float f[2] = {0.0f, 0.0f};
    char text[kVersionLen] = {};  // empty when too long for its field
};

}  // namespace

// State of one walk over the lines of a text.
struct Parser::ConfigWalk {
    Parser *parser;
    ITA_CONFIG *config;
    Section section = Section::Function;
    int mtCapacity;
    int ispCapacity;
    bool entryOpen = false;   // a good "lensType" line started the entry being filled
    bool outOfMemory = false;

    bool read(const ConfigKey &key, const char *line, ParsedValue *v) const
    {
        switch (key.type) {
        case ConfigValue::Int:
            return stringToInt(line, key.name, &v->i) == 0;
        case ConfigValue::Float:
            return stringToFloat(line, key.name, &v->f[0]) == 0;
        case ConfigValue::Range:
            return stringToDistanceRange(line, key.name, &v->f[0], &v->f[1]) == 0;
        case ConfigValue::Text:
            return parser->stringToCharArray(line, key.name, v->text, kVersionLen) == 0;
        }
        return false;
    }

    static void store(const ConfigKey &key, const ParsedValue &v, void *record, unsigned char *present)
    {
        auto *at = static_cast<unsigned char *>(record) + key.offset;
        switch (key.type) {
        case ConfigValue::Int:
            std::memcpy(at, &v.i, sizeof v.i);
            break;
        case ConfigValue::Float:
            std::memcpy(at, &v.f[0], sizeof v.f[0]);
            break;
        case ConfigValue::Range:
            std::memcpy(at, v.f, sizeof v.f);
            break;
        case ConfigValue::Text:
            // A value is at least one character: an empty text was too long
            // and is not stored, but the key still counts as given.
            if (v.text[0] != '\0')
                std::memcpy(at, v.text, sizeof v.text);
            break;
        }
        if (key.presence >= 0)
            present[key.presence] = 1;
    }

    // A new zero-filled last entry of an array that grows by doubling.
    template <typename T>
    T *grow(T **array, int *count, int *capacity)
    {
        if (*count >= *capacity) {
            const int wanted = std::max(kFirstEntries, *capacity * 2);
            auto *grown = static_cast<T *>(porting_calloc_mem(wanted, sizeof(T), kMemTag));
            if (!grown) {
                outOfMemory = true;
                return nullptr;
            }
            if (*array)
                std::memcpy(grown, *array, sizeof(T) * static_cast<size_t>(*count));
            porting_free_mem(*array);
            *array = grown;
            *capacity = wanted;
        }
        return &(*array)[(*count)++];
    }

    void functionLine(const char *line)
    {
        for (const ConfigKey &key : kFunctionKeys) {
            ParsedValue v;
            if (!names_key(line, key.name))
                continue;
            if (!read(key, line, &v))
                return;
            if (!config->functionConfig) {
                config->functionConfig = static_cast<ITA_FUNCTION_CONFIG *>(
                    porting_calloc_mem(1, sizeof(ITA_FUNCTION_CONFIG), kMemTag));
                if (!config->functionConfig) {
                    outOfMemory = true;
                    return;
                }
            }
            store(key, v, config->functionConfig, config->functionConfig->present);
            return;
        }
    }

    template <typename T, size_t N>
    void entryLine(const char *line, T **array, int *count, int *capacity, const ConfigKey (&keys)[N])
    {
        int lens = 0;
        if (names_key(line, kLensTypeKey)) {
            // A lens that cannot be read starts no entry, and the lines after
            // it up to the next good one are dropped rather than given to the
            // entry of another lens.
            entryOpen = stringToInt(line, kLensTypeKey, &lens) == 0;
            if (entryOpen) {
                T *entry = grow(array, count, capacity);
                entryOpen = entry != nullptr;
                if (entry)
                    entry->lensType = lens;
            }
            return;
        }
        if (!entryOpen)
            return;
        T &entry = (*array)[*count - 1];
        for (const ConfigKey &key : keys) {
            if (!names_key(line, key.name))
                continue;
            ParsedValue v;
            if (read(key, line, &v))
                store(key, v, &entry, entry.present);
            return;
        }
    }

    void enter(Section s)
    {
        section = s;
        entryOpen = false;  // lines before a section's first "lensType" are ignored
    }

    void line(const char *text)
    {
        if (std::strncmp(text, "//", 2) == 0)
            return;
        if (!std::strchr(text, '=')) {
            // Only a line without a value is a section line: a value or a
            // remark that names a section must not move its own entries.
            if (std::strstr(text, "FUNCTION"))
                enter(Section::Function);
            else if (std::strstr(text, "MTOPTION"))
                enter(Section::MtOption);
            else if (std::strstr(text, "ISP"))
                enter(Section::Isp);
            return;
        }
        switch (section) {
        case Section::Function:
            functionLine(text);
            break;
        case Section::MtOption:
            entryLine(text, &config->mtConfig, &config->mtConfigCount, &mtCapacity, kMtKeys);
            break;
        case Section::Isp:
            entryLine(text, &config->ispConfig, &config->ispConfigCount, &ispCapacity, kIspKeys);
            break;
        }
    }
};

unsigned char *Parser::getConfBuf()
{
    if (!m_confBuf)
        m_confBuf = static_cast<unsigned char *>(porting_calloc_mem(CONFIG_BUFFER_LEN, 1, kMemTag));
    return m_confBuf;
}

void Parser::releaseConfBuf()
{
    porting_free_mem(m_confBuf);
    m_confBuf = nullptr;
}

void Parser::setConfEncrypt(bool on)
{
    isConfEncrypt = on;
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "setConfEncrypt %d", on);
}

void Parser::releaseConfig(ITA_CONFIG *config)
{
    if (!config)
        return;
    porting_free_mem(config->functionConfig);
    porting_free_mem(config->mtConfig);
    porting_free_mem(config->ispConfig);
    *config = ITA_CONFIG{};
}

int Parser::readLine(const char *text, int remaining, char *line, int lineSize, bool *truncated)
{
    int used = 0;
    int kept = 0;
    bool cut = false;
    while (used < remaining) {
        const char c = text[used++];
        if (kept < lineSize - 1)
            line[kept++] = c;
        else if (c != '\n')
            cut = true;
        if (c == '\n')
            break;
    }
    if (lineSize > 0)
        line[kept] = '\0';
    if (truncated)
        *truncated = cut;
    return used;
}

int Parser::stringToInt(const char *line, const char *key, int *value)
{
    char text[CONFIG_LINE_LEN];
    if (!value || !value_text(line, key, text))
        return -1;
    // Lenient, as the text is written by hand: digits from the start, the
    // rest ignored; a number beyond int is held at its end.
    const long long v = std::strtoll(text, nullptr, 10);
    *value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return 0;
}

int Parser::stringToFloat(const char *line, const char *key, float *value)
{
    char text[CONFIG_LINE_LEN];
    if (!value || !value_text(line, key, text))
        return -1;
    const float v = std::strtof(text, nullptr);
    // "inf" and "nan" read as floats but are no setting of any stage.
    if (!std::isfinite(v))
        return -1;
    *value = v;
    return 0;
}

int Parser::stringToDistanceRange(const char *line, const char *key, float *low, float *high)
{
    char text[CONFIG_LINE_LEN];
    if (!low || !high || !value_text(line, key, text))
        return -1;
    char *dash = std::strchr(text, '-');
    if (!dash)
        return -1;
    *dash = '\0';
    float a = 0.0f;
    float b = 0.0f;
    if (!whole_float(text, &a) || !whole_float(dash + 1, &b))
        return -1;
    *low = a;
    *high = b;
    return 0;
}

int Parser::stringToCharArray(const char *line, const char *key, char *field, int fieldSize)
{
    char text[CONFIG_LINE_LEN];
    if (!field || fieldSize < 1 || !value_text(line, key, text))
        return -1;
    const int len = static_cast<int>(std::strlen(text));
    if (len > fieldSize - 1) {
        CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "stringToCharArray error. %d %d %s", len, fieldSize, key);
        return 0;
    }
    std::memcpy(field, text, static_cast<size_t>(len) + 1);
    return 0;
}

int Parser::parseConfig(unsigned char *text, int length, ITA_CONFIG *config)
{
    if (!text || !config || length < 1)
        return ITA_ILLEGAL_PAPAM_ERR;
    // The callback reports the length; more than its buffer holds is not a
    // text it can have written.
    if (length > CONFIG_BUFFER_LEN) {
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "parseConfig length=%d ret=%d", length, ITA_CONF_FILE_TOO_LARGE);
        return ITA_CONF_FILE_TOO_LARGE;
    }
    const auto *chars = reinterpret_cast<const char *>(text);
    std::string plain;
    try {
        plain = isConfEncrypt ? DecryptionAES(std::string(chars, strnlen(chars, static_cast<size_t>(length))))
                              : std::string(chars, static_cast<size_t>(length));
    } catch (const std::bad_alloc &) {
        // No exception leaves the library.
        CORVEL_LOG(m_logger, LOG_LEVEL_ERROR, "parseConfig ret=%d", ITA_ALLOCATE_MEM_ERR);
        return ITA_ALLOCATE_MEM_ERR;
    }
    // Text that does not decrypt to plain lines is no configuration: the
    // record is left as it was (zeroing its counts would lose its arrays).
    if (isConfEncrypt && (plain.empty() || !is_plain_text(plain))) {
        CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "parseConfig: no plain text after decryption. len=%d",
                   static_cast<int>(plain.size()));
        return 0;
    }

    ConfigWalk walk{this, config, Section::Function, config->mtConfigCount, config->ispConfigCount};
    char line[CONFIG_LINE_LEN];
    const int total = static_cast<int>(plain.size());
    for (int at = 0; at < total && !walk.outOfMemory;) {
        bool cut = false;
        at += readLine(plain.data() + at, total - at, line, sizeof line, &cut);
        if (cut) {
            // The rest of an over-long line is not read as lines of its own.
            CORVEL_LOG(m_logger, LOG_LEVEL_WARN, "parseConfig: line longer than %d characters ignored.",
                       CONFIG_LINE_LEN - 1);
            continue;
        }
        walk.line(line);
    }
    CORVEL_LOG(m_logger, LOG_LEVEL_INFO, "parseConfig function=%d mt=%d isp=%d", config->functionConfig != nullptr,
               config->mtConfigCount, config->ispConfigCount);
    return walk.outOfMemory ? ITA_ALLOCATE_MEM_ERR : 0;
}
