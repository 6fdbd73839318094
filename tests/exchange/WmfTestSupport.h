// A small metafile writer for the import's tests: records by function number and parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Collects metafile records as 16-bit words and turns them into the bytes of a whole metafile. Rec
// appends one record to m_records and returns the writer, so calls chain; TextOut builds its
// parameters with Chars and goes through Rec. Metafile lays a header before the records, and File
// puts a checksummed 22-byte header before that. Both are const, so one writer can give the same
// records with and without the end record.
class WmfWriter {
public:
    WmfWriter& Rec(uint16_t function, const std::vector<int16_t>& params)
    {
        // The size is in words and counts itself: two for the size, one for the function, so three
        // parameters give 6.
        PutDword(m_records, uint32_t(3 + params.size()));
        m_records.push_back(function);
        for (int16_t p : params)
            m_records.push_back(uint16_t(p));
        return *this;
    }
    // Characters padded to an even length, as TEXTOUT and EXTTEXTOUT carry them.
    static std::vector<int16_t> Chars(const std::string& text)
    {
        std::vector<int16_t> out;
        for (size_t i = 0; i < text.size(); i += 2) {
            const uint16_t lo = uint8_t(text[i]);
            // An odd last character gets a zero high byte: "abc" becomes 0x6261, 0x0063.
            const uint16_t hi = i + 1 < text.size() ? uint8_t(text[i + 1]) : 0;
            out.push_back(int16_t(lo | (hi << 8)));
        }
        return out;
    }
    WmfWriter& TextOut(int16_t x, int16_t y, const std::string& text)
    {
        // The count is the unpadded length, so a reader can tell the padding from text.
        std::vector<int16_t> p = {int16_t(text.size())};
        for (int16_t c : Chars(text))
            p.push_back(c);
        p.push_back(y);
        p.push_back(x);
        return Rec(0x0521, p);
    }
    // The standard metafile: header, records and (unless left out) the end record.
    std::string Metafile(bool endRecord = true) const
    {
        std::vector<uint16_t> records = m_records;
        if (endRecord) {
            PutDword(records, 3);
            records.push_back(0);
        }
        std::vector<uint16_t> all = {1, 9, 0x0300};
        PutDword(all, uint32_t(9 + records.size()));
        all.push_back(0);
        PutDword(all, 0);
        all.push_back(0);
        all.insert(all.end(), records.begin(), records.end());
        std::string out;
        for (uint16_t w : all) {
            out += char(w & 0xFF);
            out += char(w >> 8);
        }
        return out;
    }
    std::string File(bool endRecord = true) const
    {
        const uint16_t head[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 1000, 1000, 1440, 0, 0};
        std::string out;
        uint16_t sum = 0;
        for (uint16_t w : head) {
            sum ^= w;
            out += char(w & 0xFF);
            out += char(w >> 8);
        }
        out += char(sum & 0xFF);
        out += char(sum >> 8);
        return out + Metafile(endRecord);
    }

private:
    static void PutDword(std::vector<uint16_t>& out, uint32_t v)
    {
        out.push_back(uint16_t(v & 0xFFFF));
        out.push_back(uint16_t(v >> 16));
    }
    std::vector<uint16_t> m_records;
};

inline std::vector<int16_t> PolyParams(int n, int16_t step = 1)
{
    // n = 3 with step 1 gives 3, then the pairs 0,0 and 1,10 and 2,0.
    std::vector<int16_t> p = {int16_t(n)};
    for (int i = 0; i < n; ++i) {
        p.push_back(int16_t(i * step));
        p.push_back(int16_t((i % 2) * 10));
    }
    return p;
}
