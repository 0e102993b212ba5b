/*
 * Checks the interface texts in Chinese and English, and the storing of the chosen language. The
 * lookup picks a row by the global interface_flags.language_flag and a column by identifier, so
 * the table tests set the flag before they call get_label_text, and the fixture puts it back
 * afterwards. Two byte-level helpers tell the rows apart: English must be plain ASCII, Chinese
 * must be well-formed multi-byte text. The last test works on the stored setting instead, which is
 * separate from the flag.
 */
#include "language.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gui/device_root.h"
#include "interface_flags.h"
#include "support/text_file.h"
#include "system_config.h"

namespace {

class TextTable : public ::testing::Test {
protected:
    // The flag outlives a test, and LanguageSetting below expects LANG_CN without setting it
    // first.
    void TearDown() override { interface_flags.language_flag = LANG_CN; }
};

// Valid UTF-8 without the bytes a text must not carry.
bool is_utf8(const char *s)
{
    for (const auto *p = reinterpret_cast<const unsigned char *>(s); *p;) {
        // The lead byte tells how many continuation bytes follow: 0xE5 shifted right by 4 is 14,
        // so two more belong to it. A continuation byte in the lead position, such as 0x80,
        // matches no case and gives -1.
        int extra = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
        if (extra < 0)
            return false;
        ++p;
        // A text cut off inside a character fails here too, because the terminating zero is no
        // continuation byte; p therefore never runs past the end.
        for (int i = 0; i < extra; ++i, ++p)
            if ((*p & 0xC0) != 0x80)
                return false;
    }
    return true;
}

bool is_ascii(const char *s)
{
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return false;
    return true;
}

TEST_F(TextTable, LanguageFlagChoosesTheRow)
{
    struct {
        TEXT_ID id;
        const char *chinese;
        const char *english;
    } const cases[] = {
        {TEXT_ID_RAINBOW, "彩虹", "Rainbow"},
        {TEXT_ID_IMAGE_SAVED, "图片保存成功", "Image Saved"},
        {TEXT_ID_CANCEL, "取消", "Cancel"},
        {TEXT_ID_CONFIRM, "确认", "Confirm"},
        {TEXT_ID_BUZZER, "通断", "On-Off"},
        {TEXT_ID_MEASUREMENT, "测量参数", "Measure"},
        {TEXT_ID_DATE_TIME, "日期与时间", "Date & Time"},
        {TEXT_ID_HIGH_TEMP_ALARM, "高温报警！", "High Temp Alarm!"},
        {TEXT_ID_CONFIRM_SHUTDOWN, "确认关机？", "Confirm Shutdown?"},
        {TEXT_ID_NO_SDCARD, "请插入SD卡", "No SD card"},
        {TEXT_ID_CALI, "校准中", "Calibrating.."},
        {TEXT_ID_RADIANCE_MATERIAL, "选择材质", "Material"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        interface_flags.language_flag = LANG_CN;
        EXPECT_STREQ(get_label_text(c.id), c.chinese);
        interface_flags.language_flag = LANG_EN;
        EXPECT_STREQ(get_label_text(c.id), c.english);
    }
}

TEST_F(TextTable, EveryIdentifierHasATextInBothLanguages)
{
    // Identifiers run from 0 to 72, so adding a text at the end means changing this number and the
    // loop bounds that use the last name.
    EXPECT_EQ(TEXT_ID_RADIANCE_MATERIAL, 72);
    for (int id = 0; id <= TEXT_ID_RADIANCE_MATERIAL; ++id) {
        SCOPED_TRACE(id);
        const char *cn = lang_strings[LANG_CN][id];
        const char *en = lang_strings[LANG_EN][id];
        ASSERT_NE(cn, nullptr);
        ASSERT_NE(en, nullptr);
        EXPECT_TRUE(is_utf8(cn));
        EXPECT_FALSE(is_ascii(cn));  // every Chinese text has Chinese characters
        EXPECT_TRUE(is_ascii(en));
        EXPECT_GT(std::strlen(en), 0u);
    }
    // The table is wider than the texts in use, and the spare columns must read as null in both
    // languages.
    for (int id = TEXT_ID_RADIANCE_MATERIAL + 1; id < TEXT_ID_COLUMNS; ++id)
        for (int lang : {LANG_CN, LANG_EN}) {
            interface_flags.language_flag = static_cast<uint8_t>(lang);
            EXPECT_EQ(get_label_text(static_cast<TEXT_ID>(id)), nullptr) << id;
        }
}

TEST_F(TextTable, PlaceholdersAndLineBreaksInBothLanguages)
{
    for (int lang : {LANG_CN, LANG_EN}) {
        SCOPED_TRACE(lang);
        interface_flags.language_flag = static_cast<uint8_t>(lang);
        const std::string del = get_label_text(TEXT_ID_DELETE_IMAGE);
        // Equal positions mean at most one placeholder, but also hold when there is none, so the
        // next check is needed to make it exactly one.
        EXPECT_EQ(del.find("%d"), del.rfind("%d"));
        EXPECT_NE(del.find("%d"), std::string::npos);
        const std::string reset = get_label_text(TEXT_ID_CONFIRM_RESET);
        EXPECT_NE(reset.find('\n'), std::string::npos);
        for (int id = 0; id <= TEXT_ID_RADIANCE_MATERIAL; ++id)
            if (id != TEXT_ID_DELETE_IMAGE) {
                EXPECT_EQ(std::strchr(get_label_text(static_cast<TEXT_ID>(id)), '%'), nullptr) << id;
            }
    }
}

TEST_F(TextTable, IdentifierOrLanguageOutsideTheTableGivesNoText)
{
    interface_flags.language_flag = LANG_EN;
    EXPECT_EQ(get_label_text(static_cast<TEXT_ID>(-1)), nullptr);
    EXPECT_EQ(get_label_text(static_cast<TEXT_ID>(TEXT_ID_COLUMNS)), nullptr);
    interface_flags.language_flag = 2;
    EXPECT_EQ(get_label_text(TEXT_ID_CANCEL), nullptr);
}

TEST(LanguageSetting, StoredInTheSettingsFile)
{
    const std::filesystem::path root = enter_device_root("language");
    std::filesystem::create_directories(root / "mnt");
    set_default_config(config_get());
    for (int lang : {LANGUAGE_ENGLISH, LANGUAGE_CHINESE}) {
        SCOPED_TRACE(lang);
        EXPECT_EQ(set_language(lang), 0);
        EXPECT_EQ(get_language(), lang);
        SystemConfig saved;
        set_default_config(&saved);
        // Preset to the opposite language, so the final comparison passes only if loading the file
        // really replaced it.
        saved.system.language = lang == LANGUAGE_ENGLISH ? LANGUAGE_CHINESE : LANGUAGE_ENGLISH;
        ASSERT_EQ(load_config((root.string() + CONFIG_FILE).c_str(), &saved), 0);  // takes a host path
        EXPECT_EQ(saved.system.language, lang);
    }
    EXPECT_EQ(interface_flags.language_flag, LANG_CN);  // the caller's to set
    // A refused value must leave the last accepted language, Chinese, in place.
    EXPECT_EQ(set_language(5), -1);
    EXPECT_EQ(get_language(), LANGUAGE_CHINESE);
    leave_device_root(root);
}

} // namespace
