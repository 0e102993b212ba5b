// Arbitrary bytes as the integer text of a sysfs or GPIO file: a value is taken
// only when the first line is blanks, an optional sign, digits and blanks, and
// it is then exactly the number those digits write; anything else is refused
// with the value untouched.
#include "board_sysfs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The same rule written out the plain way, over the first line.
bool expected(const uint8_t *data, size_t size, long long *out)
{
    const uint8_t *nl = static_cast<const uint8_t *>(std::memchr(data, '\n', size));
    const size_t len = nl ? static_cast<size_t>(nl - data) : size;
    size_t i = 0;
    auto blank = [](uint8_t c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < len && blank(data[i]))
        ++i;
    const bool negative = i < len && data[i] == '-';
    if (i < len && (data[i] == '-' || data[i] == '+'))
        ++i;
    const size_t first = i;
    long long v = 0;
    while (i < len && data[i] >= '0' && data[i] <= '9') {
        if (v < 100000000000LL)
            v = v * 10 + (data[i] - '0');
        ++i;
    }
    if (i == first)
        return false;
    while (i < len && blank(data[i]))
        ++i;
    *out = negative ? -v : v;
    return i == len && *out >= INT32_MIN && *out <= INT32_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int v = 12345;
    const bool taken = board_parse_int(reinterpret_cast<const char *>(data), size, &v);
    long long want = 0;
    const bool valid = expected(data, size, &want);
    if (taken != valid || (taken && v != want) || (!taken && v != 12345))
        abort();
    return 0;
}
