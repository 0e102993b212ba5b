// Mutated packages through the package callbacks: every load, gear change,
// bad-point save and scene round trip must end in a result code, never in an
// out-of-bounds access (the fuzz build runs under ASan and UBSan).
//
// Input: byte 0 selects mode, product type, read callback and whether a scene
// curve set comes first; bytes 1..4 a length to cut the package to (0xFFFFFFFF
// keeps it whole); then 4-byte patches (24-bit offset, value; offsets with the
// top bit set land in the first 1,024 bytes, where the header and the tables
// are).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PackageStore.h"
#include "PackageWriter.h"
#include "Parser.h"

namespace {

const std::vector<uint8_t> &base_package(int productType)
{
    static const std::vector<uint8_t> spi = [] {
        mkpackage::PackageDesign s = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW, 3);
        s.curveLength = 200;
        return mkpackage::write_package(s);
    }();
    static const std::vector<uint8_t> other = [] {
        mkpackage::PackageDesign s = mkpackage::default_design(mkpackage::RANGE_INDUSTRY_LOW, 2);
        s.curveLength = 200;
        s.productType = 0;
        s.headerLen = 216;
        return mkpackage::write_package(s);
    }();
    return productType == 1 ? spi : other;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t select = data[0];
    const ITAMode mode = (select & 1) ? ITA_Y16 : ITA_X16;
    const int productType = (select & 2) ? 0 : 1;
    const bool useEx = select & 4;
    uint32_t cut = 0;
    std::memcpy(&cut, data + 1, 4);

    std::vector<uint8_t> package = base_package(productType);
    for (size_t i = 5; i + 4 <= size; i += 4) {
        uint32_t off = data[i] | (data[i + 1] << 8) | ((data[i + 2] & 0x7F) << 16);
        off = (data[i + 2] & 0x80) ? off % 1024 : off % package.size();
        if (off < package.size())
            package[off] = data[i + 3];
    }
    if (cut != 0xFFFFFFFFu)
        package.resize(cut % (package.size() + 1));

    PackageStore store;
    store.setPackage(ITA_INDUSTRY_LOW, package);
    ITA_REGISTRY registry{};
    store.attach(registry, useEx);
    Parser parser(mode, 120, 90, productType);
    // A restored scene may have left a curve set of any size before the load.
    std::vector<short> scene(1 + data[1] * 64u, 7);
    if (select & 8)
        parser.setCurves(scene.data(), static_cast<int>(scene.size()));
    parser.parsePackageData(0, &registry, ITA_INDUSTRY_LOW, ITA_ANGLE_25);
    for (int gear = -1; gear <= parser.getGearPoints() + 1; ++gear)
        parser.changeGear(0, &registry, gear, ITA_ANGLE_25);
    ITA_POINT points[] = {{0, 0}, {119, 89}, {static_cast<int>(select) - 100, 3}};
    parser.saveBadPoints(points, 3, 0, &registry, ITA_INDUSTRY_LOW);
    parser.correctBadPoint(points[2]);

    int len = 0;
    unsigned char *blob = parser.getReservedData(&len, true, 5);
    if (blob) {
        std::vector<uint8_t> copy(blob, blob + len);
        for (size_t i = 5; i + 1 < size && i < 64; i += 2)
            copy[data[i] % copy.size()] = data[i + 1];
        bool flag = false;
        short value = 0;
        parser.setReservedData(copy.data(), static_cast<int>(copy.size()) - (select >> 4), &flag,
                               &value);
        parser.changeGear(0, &registry, 1, ITA_ANGLE_25);
    }
    return 0;
}
