// A mutated calibration package and cold/hot record through the whole of
// ITA_Register (package load, measurement load, image configuration,
// calibration parameters, cold/hot decision), then detector configuration,
// frames, temperatures, a range change and release. Every step must end in a
// result code, never in an out-of-bounds access or a temperature that is not
// a number reported as a success.
//
// Input: byte 0 selects mode (bit 0: Y16), range (bit 1: high), the private
// data callbacks (bit 2) and a valid checksum on the record (bit 3); bytes
// 1..16 the first 16 bytes of the cold/hot record; then 4-byte patches of the
// package (24-bit offset, value; offsets with the top bit set land in the
// first 1,024 bytes, where the header and the tables are).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CRC32.h"
#include "ITADTD.h"
#include "PackageWriter.h"
#include "PortingTestHooks.h"
#include "SimDetector.h"
#include "SimFrameModel.h"
#include "instance_fuzz.h"

namespace {

std::vector<uint8_t> g_private;

ITA_RESULT readPrivate(int, unsigned char *buffer, int length, void *)
{
    std::memcpy(buffer, g_private.data(), std::min<size_t>(length, g_private.size()));
    return ITA_OK;
}

ITA_RESULT writePrivate(int, unsigned char *buffer, int length, void *)
{
    std::memcpy(g_private.data(), buffer, std::min<size_t>(length, g_private.size()));
    return ITA_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 17) {
        return 0;
    }
    const uint8_t select = data[0];
    const ITAMode mode = (select & 1) ? ITA_Y16 : ITA_X16;
    const ITARange range = (select & 2) ? ITA_INDUSTRY_HIGH : ITA_INDUSTRY_LOW;

    porting_test::ScopedVirtualClock clock;
    SimDetector &bench = instance_fuzz::module();
    static const std::vector<uint8_t> low = bench.packageBytes(ITA_INDUSTRY_LOW);
    static const std::vector<uint8_t> high = bench.packageBytes(ITA_INDUSTRY_HIGH);
    bench.setPackageBytes(ITA_INDUSTRY_LOW, low);
    bench.setPackageBytes(ITA_INDUSTRY_HIGH, high);
    std::vector<uint8_t> package = range == ITA_INDUSTRY_HIGH ? high : low;
    for (size_t i = 17; i + 4 <= size; i += 4) {
        uint32_t off = data[i] | (data[i + 1] << 8) | ((data[i + 2] & 0x7F) << 16);
        off = (data[i + 2] & 0x80) ? off % 1024 : off % package.size();
        package[off] = data[i + 3];
    }
    bench.setPackageBytes(range, package);

    g_private.assign(65536, 0);
    std::memcpy(g_private.data(), data + 1, 16);
    if (select & 8) {
        const uint32_t crc = static_cast<uint32_t>(CRC32().calcCRC32(g_private.data(), 16));
        std::memcpy(g_private.data() + 16, &crc, 4);
    }

    ITA_REGISTRY registry = instance_fuzz::moduleRegistry();
    if (select & 4) {
        registry.ReadPrivateData = readPrivate;
        registry.WritePrivateData = writePrivate;
    }
    const HANDLE_T h = instance_fuzz::startInstance(mode, range, &registry);
    ITA_VERSION_INFO version{};
    ITA_Version(h, &version);
    ITA_IMG_INFO info{};
    ITA_Prepare(h, &info);

    std::vector<int16_t> pixels;
    ITA_ISP_RES res{};
    for (int i = 0; i < 13; ++i) {
        if (i == 11) {
            ITA_SetMeasureRange(h, range == ITA_INDUSTRY_LOW ? ITA_INDUSTRY_HIGH : ITA_INDUSTRY_LOW);
        }
        // Only the last frame makes a picture: the package and the record do
        // not reach the others' image stages.
        pixels = instance_fuzz::moduleFrame();
        ITA_ISP(h, reinterpret_cast<unsigned char *>(pixels.data()), SimFrameModel::PIXELS * 2,
                i == 12 ? &res : nullptr);
        porting_test::advanceVirtualClock(40'000);
    }
    instance_fuzz::checkTemperatures(h, res.y16Data ? res.y16Data : pixels.data(), 120, 90);
    ITA_Uninit(h);
    return 0;
}
