// Configuration texts of any shape through the parser: every text ends in a
// result code and a record whose counts match its arrays, never in an
// out-of-bounds access (the fuzz build runs under ASan and UBSan).
//
// Input: byte 0 bit 0 feeds the rest as it is (decryption off), otherwise it
// is enciphered first so that the lines reach the parser; bit 1 parses it a
// second time into the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EncryptText.h"
#include "MtConfig.h"
#include "Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool plain = data[0] & 1;
    const bool twice = data[0] & 2;
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    if (!plain)
        text = EncryptionAES(text);
    if (text.empty())
        return 0;
    std::vector<unsigned char> bytes(text.begin(), text.end());

    Parser parser(ITA_X16, 120, 90, 1);
    parser.setConfEncrypt(!plain);
    ITA_CONFIG config{};
    for (int pass = 0; pass < (twice ? 2 : 1); ++pass) {
        parser.parseConfig(bytes.data(), static_cast<int>(bytes.size()), &config);
        // Every entry is readable, and the version text stays terminated.
        volatile int sum = 0;
        for (int i = 0; i < config.mtConfigCount; ++i)
            sum += config.mtConfig[i].lensType + config.mtConfig[i].present[MT_CONFIG_KEY_COUNT - 1];
        for (int i = 0; i < config.ispConfigCount; ++i)
            sum += config.ispConfig[i].mtType + config.ispConfig[i].present[ISP_CONF_KEY_COUNT - 1];
        if (config.functionConfig && config.functionConfig->versionNumber[63] != '\0')
            std::abort();
    }
    Parser::releaseConfig(&config);
    return 0;
}
