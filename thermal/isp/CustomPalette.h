#pragma once
// Store of up to ten caller-supplied palettes of 1024 bytes (256 entries of
// R, G, B and an ignored fourth byte), kept back to back so that slot k is
// palette index 26 + k. Insertions and deletions shift the later palettes.
#include "ITADTD.h"

class CustomPalette {
public:
    static constexpr int kPaletteBytes = 1024;
    static constexpr int kCapacity = 10;

    CustomPalette();
    ~CustomPalette();
    CustomPalette(const CustomPalette &) = delete;
    CustomPalette &operator=(const CustomPalette &) = delete;

    // Each returns 0, or -2 leaving the store as it was.
    int addCustomPalette(ITA_PALETTE_INFO *info, int slot);
    int updateCustomPalette(ITA_PALETTE_INFO *info, int slot);
    int deleteCustomPalette(ITA_PALETTE_INFO *info, int slot);
    void printCustomPalette();

    int getCount() const { return count; }
    unsigned char *getData() const { return data; }

private:
    int count;             // palettes stored
    int capacity;          // 10
    unsigned char *store;  // 10 x 1024 bytes, allocated once
    unsigned char *data;   // palette 0 (== store)
    unsigned char *end;    // one past the last stored palette
};
