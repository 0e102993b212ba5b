#pragma once
// Register transactions the 120x90 module sees from its driver, for exact
// comparison against the simulated register file's log.
#include <cstdint>
#include <ostream>
#include <vector>

#include "SimRegisterFile.h"

struct SpiTx {
    SimRegisterFile::Kind kind;
    std::vector<uint8_t> tx;
    bool operator==(const SpiTx &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const SpiTx &t)
{
    os << (t.kind == SimRegisterFile::Kind::Write ? "W" : "T");
    for (uint8_t b : t.tx) {
        os << ' ' << std::hex << static_cast<int>(b) << std::dec;
    }
    return os;
}

inline SpiTx W(uint8_t reg, uint8_t value) { return {SimRegisterFile::Kind::Write, SimRegisterFile::writeFrame(reg, value)}; }
inline SpiTx R(uint8_t reg) { return {SimRegisterFile::Kind::Transfer, SimRegisterFile::readFrame(reg)}; }

inline std::vector<SpiTx> sentFrames(const SimRegisterFile &file, size_t from = 0)
{
    std::vector<SpiTx> out;
    for (size_t i = from; i < file.log().size(); ++i) {
        out.push_back({file.log()[i].kind, file.log()[i].tx});
    }
    return out;
}

// The module's own NUC: both enables set, the run bit started and stopped.
inline const std::vector<SpiTx> kModuleNuc = {R(0x18), W(0x18, 0x1C), R(0x1B), W(0x1B, 0xB0),
                                              R(0x1C), W(0x1C, 0x8C), R(0x18), W(0x18, 0x1D)};

// Positions of the writes of the module's resolution (register 0x16) in `sent`.
inline std::vector<size_t> resolutionWrites(const std::vector<SpiTx> &sent)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].kind == SimRegisterFile::Kind::Write && sent[i].tx.size() == 3 && sent[i].tx[1] == 0x16) {
            at.push_back(i);
        }
    }
    return at;
}

// Start-up registers in the order the driver writes them.
inline constexpr uint8_t kStartupRegs[21] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                                             0x1B, 0x1C, 0x20, 0x21, 0x22, 0x23, 0x29, 0x2A, 0xF0, 0xF1};
inline constexpr uint8_t kStartupValues[21] = {0x2F, 0x00, 0x00, 0x00, 0x00, 0x01, 0xC9, 0x80, 0x1D, 0x34, 0x38,
                                               0x30, 0x0C, 0xFA, 0x00, 0xD0, 0x07, 0x5F, 0x30, 0x6D, 0x24};

// 21 writes of `values` (frame control replaced) followed by 21 reads.
inline std::vector<SpiTx> initSequence(const uint8_t *values, uint8_t frameLow, uint8_t frameHigh)
{
    std::vector<SpiTx> seq;
    for (int i = 0; i < 21; ++i) {
        const uint8_t v = i == 15 ? frameLow : (i == 16 ? frameHigh : values[i]);
        seq.push_back(W(kStartupRegs[i], v));
    }
    for (uint8_t reg : kStartupRegs) {
        seq.push_back(R(reg));
    }
    return seq;
}

inline void append(std::vector<SpiTx> &a, const std::vector<SpiTx> &b) { a.insert(a.end(), b.begin(), b.end()); }
