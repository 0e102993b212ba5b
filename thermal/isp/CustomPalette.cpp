/*
 * Edits palettes packed in one fixed block. Each edit turns the record's byte length into a
 * palette count and checks it with the slot against the stored count before moving bytes, so a
 * refused call changes nothing. The block is never reallocated, so the pointer from getData()
 * holds for the object's life while edits shift what lies behind it.
 */
#include "CustomPalette.h"

#include <cstdio>
#include <cstring>

#include "ERROR.h"
#include "porting.h"

namespace {
// Number of whole palettes in a record; 0 for a length that is not a positive
// multiple of 1024 (the facade refuses those before the store is reached).
int palettes_in(const ITA_PALETTE_INFO *info) {
    if (!info || info->dataLen <= 0 || info->dataLen % CustomPalette::kPaletteBytes) return 0;
    return info->dataLen / CustomPalette::kPaletteBytes;
}
}  // namespace

CustomPalette::CustomPalette() : count(0), capacity(kCapacity), store(nullptr), data(nullptr), end(nullptr) {
    store = static_cast<unsigned char *>(porting_calloc_mem(kCapacity, kPaletteBytes, 0));
    data = store;
    end = store;
    if (!store) capacity = 0;  // every add then fails with -2
}

CustomPalette::~CustomPalette() {
    if (store) porting_free_mem(store);
}

int CustomPalette::addCustomPalette(ITA_PALETTE_INFO *info, int slot) {
    const int n = palettes_in(info);
    if (n == 0 || !info->data || slot < 0 || slot > count || count + n > capacity) return ITA_ARG_OUT_OF_RANGE;
    unsigned char *at = data + slot * kPaletteBytes;
    // Opens the gap before the copy: with count 3, slot 1 and n 1, palettes 1 and 2 move to 2 and
    // 3. Slot == count has no tail and appends.
    if (slot < count) std::memmove(at + info->dataLen, at, (size_t)(count - slot) * kPaletteBytes);
    std::memcpy(at, info->data, info->dataLen);
    end += info->dataLen;
    count += n;
    return ITA_OK;
}

int CustomPalette::updateCustomPalette(ITA_PALETTE_INFO *info, int slot) {
    const int n = palettes_in(info);
    // Only filled slots can be overwritten: with count 3, slot 2 takes one palette, not two.
    if (n == 0 || !info->data || slot < 0 || slot + n > count) return ITA_ARG_OUT_OF_RANGE;
    std::memcpy(data + slot * kPaletteBytes, info->data, info->dataLen);
    return ITA_OK;
}

int CustomPalette::deleteCustomPalette(ITA_PALETTE_INFO *info, int slot) {
    // Only the record's length counts here; info->data is not read and may be null.
    const int n = palettes_in(info);
    if (n == 0 || slot < 0 || count - n < 0 || slot + n > count) return ITA_ARG_OUT_OF_RANGE;
    const int after = count - (slot + n);
    if (after > 0)
        std::memmove(data + slot * kPaletteBytes, data + (slot + n) * kPaletteBytes, (size_t)after * kPaletteBytes);
    end -= info->dataLen;
    count -= n;
    return ITA_OK;
}

void CustomPalette::printCustomPalette() {
    for (int k = 0; k < count; ++k) {
        std::printf("current paleNum:%d\n", k);
        std::printf("{");
        const unsigned char *p = data + k * kPaletteBytes;
        for (int e = 0; e < 256; ++e) {
            std::printf("{");
            for (int b = 0; b < 4; ++b) std::printf("%d,", p[e * 4 + b]);
            std::printf("}");
        }
        std::printf("}\n");
    }
}
