#pragma once
// Calibration packages and the 65,536-byte private data area held in memory and
// served through the package and private-data callbacks of ITA_REGISTRY. Every
// access is logged (kind, range, offset, length) so that tests can check the
// exact read pattern of a parser, and any access can be made to fail.
//
// Ranges map to files as on the device: ranges 0 and 1 share the "_Low.raw"
// package, range 2 and above the "_High.raw" one.
#include <cstdint>
#include <vector>

#include "ITADTD.h"

class PackageStore {
public:
    enum class Kind { Read, ReadEx, Write, ReadPrivate, WritePrivate };

    struct Access {
        Kind kind;
        int range;   // -1 for the private area
        int offset;
        int length;
        bool operator==(const Access &) const = default;
    };

    static constexpr int PRIVATE_AREA_LEN = 65536;

    PackageStore();

    // Package bytes of a range (0 and 1 are the same low package).
    void setPackage(int range, std::vector<uint8_t> bytes);
    std::vector<uint8_t> &package(int range);
    bool hasPackage(int range) const;

    // The private data area (65,536 bytes, zero at start).
    std::vector<uint8_t> &privateArea() { return m_private; }

    // Log of every callback since the last clearTrace.
    const std::vector<Access> &trace() const { return m_trace; }
    void clearTrace() { m_trace.clear(); }

    // Make the `nth` next call (0 = the very next) of a kind return `result`
    // without touching any data. With `always`, every call of that kind fails.
    void failCall(Kind kind, int result, int nth = 0, bool always = false);
    void clearFailures() { m_failures.clear(); }

    // Lens argument and lens information of the last ReadPackageDataEx call.
    int lastLens() const { return m_lastLens; }
    const std::vector<uint8_t> &lastLensInfo() const { return m_lastLensInfo; }

    // Fills the package (and, with `privateData`, the private-area) entries of
    // a registry and points userParam at this store. With `useEx` the package
    // is offered through ReadPackageDataEx only.
    void attach(ITA_REGISTRY &registry, bool useEx = false, bool privateData = true);

    // The operations behind the callbacks (0 or a failure code). A read or write
    // reaching past the end of the package fails with ITA_READ_PACKAGE_ERROR /
    // ITA_WRITE_PACKAGE_ERROR after copying the bytes that exist, as a short
    // file read does.
    int read(Kind kind, int range, unsigned char *buffer, int offset, int length);
    int readEx(int range, unsigned char *buffer, int offset, int length, int lens,
               const void *info, int infoLen);
    int write(int range, const unsigned char *buffer, int offset, int length);
    int readPrivate(unsigned char *buffer, int length);
    int writePrivate(const unsigned char *buffer, int length);

private:
    struct Failure {
        Kind kind;
        int result;
        int countdown;
        bool always;
    };

    int injected(Kind kind);
    static int slot(int range) { return range >= 2 ? 1 : 0; }

    std::vector<uint8_t> m_packages[2];
    bool m_present[2] = {false, false};
    std::vector<uint8_t> m_private;
    std::vector<Access> m_trace;
    std::vector<Failure> m_failures;
    int m_lastLens = -1;
    std::vector<uint8_t> m_lastLensInfo;
};
