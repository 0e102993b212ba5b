// Information blocks and packages of any shape in the module's flash: loading,
// reading and writing every range must end in a result code, never in an
// out-of-bounds access or an image that does not match its flash (the fuzz
// build runs under ASan and UBSan).
//
// Input: the first 548 bytes are the information block; byte 548 selects the
// flash faults (bit 0 a chip that stays busy after its erases, bit 1 a failing
// call early on, bit 2 a second load); the rest are offsets and lengths to
// read and write, four bytes each. Announced sizes between 128 KiB and 16 MiB
// are cut to 128 KiB so that one input stays quick.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Parser.h"
#include "PortingTestHooks.h"
#include "SimSpiFlash.h"

namespace {
constexpr size_t kInfoLen = 548;
constexpr int32_t kQuickSize = 128 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kInfoLen + 1)
        return 0;
    std::vector<uint8_t> info(data, data + kInfoLen);
    for (int i = 0; i < 3; ++i) {
        int32_t s = 0;
        std::memcpy(&s, info.data() + 272 + 4 * i, 4);
        if (s > kQuickSize && s <= (1 << 24)) {
            s %= kQuickSize;
            std::memcpy(info.data() + 272 + 4 * i, &s, 4);
        }
    }
    const uint8_t faults = data[kInfoLen];

    porting_test::ScopedVirtualClock clock;
    SimSpiFlash flash(1 << 20);
    flash.load(0, info);
    flash.setEraseMs((faults & 1) ? 4000 : 5);
    if (faults & 2)
        flash.failAt(data[0] % 64, -3);
    ITA_REGISTRY registry{};
    flash.attach(registry);

    Parser parser(ITA_X16, 120, 90, 1);
    parser.setBuiltInFlash(1, &registry, 0);
    if (faults & 4)
        parser.setBuiltInFlash(1, &registry, 0);
    std::vector<unsigned char> buffer(4096);
    for (size_t i = kInfoLen + 1; i + 4 <= size; i += 4) {
        const auto range = static_cast<ITARange>(data[i] % 5);
        const int offset = (data[i + 1] | data[i + 2] << 8) * ((data[i] & 0x80) ? 64 : 1) - ((data[i] & 0x40) ? 1 : 0);
        const int length = data[i + 3] * 16;
        if (data[i] & 0x20)
            parser.writeFlashPackage(buffer.data(), offset, length, range);
        else
            parser.readFlashPackage(buffer.data(), offset, length, range);
    }
    parser.parseFlashPackage(0, &registry, ITA_INDUSTRY_LOW);
    float factors[9];
    parser.getCorrectionFactors(factors);
    return 0;
}
