#pragma once
// A text from the user's files (a scene key, a key-script word) inside a
// one-line message: between double quotes, whole, with line breaks, other
// control bytes, quotes and backslashes written as escapes, so the message
// stays one line and shows every byte, a NUL among them.
#include <cstdio>
#include <string>

inline std::string sim_quote(const std::string &text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}
