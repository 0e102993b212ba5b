#pragma once
// Small files as whole texts, for fixtures that prepare or inspect files.
#include <fstream>
#include <iterator>
#include <string>

// The file's bytes; empty when it cannot be opened.
inline std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's content, creating the file when it is missing.
inline void write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}
