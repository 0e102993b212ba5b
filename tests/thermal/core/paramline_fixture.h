#pragma once
// Parameter lines built word by word, as the modules send them: plain word
// arrays for the fixed layouts, and framed lines (0xAA55, payload count,
// identification words, typed records from word 15 on).
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace paramline {

class Line {
public:
    explicit Line(int words) : m_bytes(static_cast<size_t>(2 * words), 0) {}

    Line &set(int word, int value)
    {
        m_bytes.at(2 * static_cast<size_t>(word)) = static_cast<uint8_t>(value & 0xFF);
        m_bytes.at(2 * static_cast<size_t>(word) + 1) = static_cast<uint8_t>((value >> 8) & 0xFF);
        return *this;
    }
    Line &set(std::initializer_list<std::pair<int, int>> words)
    {
        for (auto [w, v] : words)
            set(w, v);
        return *this;
    }
    Line &setByte(int index, int value)
    {
        m_bytes.at(static_cast<size_t>(index)) = static_cast<uint8_t>(value);
        return *this;
    }
    int word(int w) const { return m_bytes.at(2 * static_cast<size_t>(w)) | (m_bytes.at(2 * static_cast<size_t>(w) + 1) << 8); }
    unsigned char *data() { return m_bytes.data(); }
    int bytes() const { return static_cast<int>(m_bytes.size()); }
    void resizeWords(int words) { m_bytes.resize(2 * static_cast<size_t>(words), 0); }

private:
    std::vector<uint8_t> m_bytes;
};

// One record of a framed line: type and the words after its header (r[1]..).
struct Record {
    int type;
    std::vector<int> words;
};

// A framed line of `totalWords` words: mark, payload count (records to their
// end, counted from word 2), identification, records from word 15.
inline Line framed(const std::vector<Record> &records, int totalWords = 240)
{
    Line line(totalWords);
    line.set({{0, 0xAA55}, {2, 0x1234}, {3, 0x5678}, {4, ('T' << 8) | 'E'}, {5, ('C' << 8) | 'X'}});
    int at = 15;
    for (const Record &r : records) {
        line.set(at, (r.type << 8) | static_cast<int>(r.words.size()));
        for (size_t k = 0; k < r.words.size(); ++k)
            line.set(at + 1 + static_cast<int>(k), r.words[k]);
        at += 1 + static_cast<int>(r.words.size());
    }
    line.set(1, at - 2);
    return line;
}

// A record of `len` words, zero but for the words given (index k is r[k]).
inline Record record(int type, int len, std::initializer_list<std::pair<int, int>> words = {})
{
    Record r{type, std::vector<int>(static_cast<size_t>(len), 0)};
    for (auto [k, v] : words)
        r.words.at(static_cast<size_t>(k - 1)) = v;
    return r;
}

}  // namespace paramline
