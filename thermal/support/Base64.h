#pragma once
// Base64 with the standard alphabet and "=" padding, no line breaks.
#include <string>

std::string base64_encode(const unsigned char *bytes, unsigned length);
// Decoding stops silently at the first "=" or at any character outside the
// alphabet (line break, blank); a single leftover character gives nothing.
std::string base64_decode(const std::string &text);
