// mkpackage: writes <name>_Low.raw and <name>_High.raw calibration packages from
// the physical model, or one corrupt variant of them.
//
//   mkpackage [-o DIR] [-n NAME] [-g GEARPOINTS] [-b X,Y]... [-c CORRUPTION] [-l]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PackageWriter.h"

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: mkpackage [-o dir] [-n name] [-g gear-points 1..10] [-b x,y]... "
                 "[-c corruption] [-l]\n"
                 "  -o  output folder (default .)\n"
                 "  -n  package name (default SIM120): writes NAME_Low.raw and NAME_High.raw\n"
                 "  -g  FPA gear points, 10 C apart from 10 C (default 3)\n"
                 "  -b  bad pixel at x,y (repeatable)\n"
                 "  -c  write this corrupt variant instead (see -l)\n"
                 "  -l  list the corrupt variants\n");
}

// Sets *out only on an exact, case-sensitive match with one of the names that -l prints; on false
// the caller's value is left as it was.
bool find_corruption(const char *name, mkpackage::Corruption *out)
{
    for (mkpackage::Corruption c : mkpackage::ALL_CORRUPTIONS) {
        if (std::strcmp(name, mkpackage::corruption_name(c)) == 0) {
            *out = c;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string dir = ".";
    std::string name = "SIM120";
    int gearPoints = 3;
    std::vector<std::pair<int, int>> bad;
    bool corrupt = false;
    // This start value has no effect by itself: corruption is read only when corrupt is true, and
    // -c sets both together.
    mkpackage::Corruption corruption = mkpackage::Corruption::TruncatedHeader;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last matches no branch below, so it ends in
        // usage() and argv is not read past its end.
        const bool hasValue = i + 1 < argc;
        if (a == "-l") {
            for (mkpackage::Corruption c : mkpackage::ALL_CORRUPTIONS)
                std::printf("%s\n", mkpackage::corruption_name(c));
            return 0;
        } else if (a == "-o" && hasValue) {
            dir = argv[++i];
        } else if (a == "-n" && hasValue) {
            name = argv[++i];
        } else if (a == "-g" && hasValue) {
            // atoi gives 0 for text that does not start with a number, and the range check after
            // the loop turns that down along with 11 or -1.
            gearPoints = std::atoi(argv[++i]);
        } else if (a == "-b" && hasValue) {
            int x = -1, y = -1;
            // Coordinates count from 0, so 119,89 is the last pixel accepted and 120,89 is
            // refused.
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2 || x < 0 || x >= 120 || y < 0 ||
                y >= 90) {
                std::fprintf(stderr, "mkpackage: bad pixel must be x,y inside 120x90\n");
                return 2;
            }
            bad.emplace_back(x, y);
        } else if (a == "-c" && hasValue) {
            if (!find_corruption(argv[++i], &corruption)) {
                // argv[i] is already the option's value here, because i was advanced in the call
                // above.
                std::fprintf(stderr, "mkpackage: unknown corruption %s (see -l)\n", argv[i]);
                return 2;
            }
            corrupt = true;
        } else {
            usage();
            return 2;
        }
    }
    if (gearPoints < 1 || gearPoints > 10) {
        std::fprintf(stderr, "mkpackage: gear points must be 1..10\n");
        return 2;
    }

    // Both packages share the gear points, bad pixels and corruption and differ in the range. If
    // the second write fails, the first file stays on disk and the exit code is 1; bad arguments
    // give 2 before anything is written.
    for (int range : {mkpackage::RANGE_INDUSTRY_LOW, mkpackage::RANGE_INDUSTRY_HIGH}) {
        mkpackage::PackageDesign design = mkpackage::default_design(range, gearPoints);
        design.badPixels = bad;
        const std::vector<uint8_t> bytes =
            corrupt ? mkpackage::write_corrupt(design, corruption) : mkpackage::write_package(design);
        const std::string path = dir + "/" + mkpackage::package_file_name(name, range);
        if (!mkpackage::write_file(path, bytes)) {
            std::fprintf(stderr, "mkpackage: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    }
    return 0;
}
