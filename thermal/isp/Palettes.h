#pragma once
// The built-in palettes, in ITAPaletteType order (generated data, Palettes.cpp).
// Entry p * 256 + y holds palette p at grey value y: PseudoColorTable as
// {R, G, B, 0}, PseudoColorTableYUV as {Y, U, V, 0} in the limited (TV) range.
// PseudoColorTableBGRA holds {B, G, R, 0}: the RGB table's colours, except that
// iron red (2) is a second iron-red ramp with the same ends, reaching its reds
// and yellows at lower grey values; the NEON colour stage reads it for BGR888
// and RGB565.

constexpr int kBuiltinPaletteCount = 26;

extern const unsigned char PseudoColorTable[kBuiltinPaletteCount * 256][4];
extern const unsigned char PseudoColorTableYUV[kBuiltinPaletteCount * 256][4];
extern const unsigned char PseudoColorTableBGRA[kBuiltinPaletteCount * 256][4];
