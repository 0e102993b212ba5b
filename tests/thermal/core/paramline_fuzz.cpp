// Parameter lines of any content and length: every layout of both parsers must
// end in a result code, never in a read past the line (the fuzz build runs
// under ASan and UBSan, and the line sits in a buffer of exactly its length).
//
// Input: byte 0 selects the product type (low two bits: 0, 1 or a TEC type),
// the mode (bits 2..3) and whether the shutter state is taken (bit 4); byte 1
// is the measurement's range; the rest is the line. Each input is parsed twice
// so that the state kept from one line meets the next.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int product = data[0] & 3;
    const ITAMode modes[] = {ITA_X16, ITA_Y16, ITA_MCU_X16, ITA_FPGA_Y16};
    const ITAMode mode = modes[(data[0] >> 2) & 3];
    const bool takeState = (data[0] >> 4) & 1;
    const int length = static_cast<int>(size - 2);
    std::unique_ptr<unsigned char[]> line(new unsigned char[length > 0 ? length : 1]);
    std::memcpy(line.get(), data + 2, static_cast<size_t>(length));

    Parser parser(mode, 120, 90, product);
    Mt_Params mt{};
    mt.mtType = data[1] % 4;
    mt.isDebug = (data[0] >> 5) & 1;
    IMAGE_MEASURE_STRUCT tec = tec_default_params();
    tec.isDebug = mt.isDebug;
    for (int pass = 0; pass < 2; ++pass) {
        if (product >= 2)
            parser.parseTECLine(line.get(), length, &tec);
        else
            parser.parseParamLine(line.get(), length, &mt, takeState);
    }
    return 0;
}
