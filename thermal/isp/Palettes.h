#pragma once
// The built-in palettes, in ITAPaletteType order (generated data, Palettes.cpp).
// Entry p * 256 + y holds palette p at grey value y: PseudoColorTable as
// {R, G, B, 0}, PseudoColorTableYUV as {Y, U, V, 0} in the limited (TV) range.

constexpr int kBuiltinPaletteCount = 26;

extern const unsigned char PseudoColorTable[kBuiltinPaletteCount * 256][4];
extern const unsigned char PseudoColorTableYUV[kBuiltinPaletteCount * 256][4];
