// Program text format: reading lines, trimming, normalising, labels, the descrambler and the
// table of command and parameter names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a program file, one at a time, with one byte of look-ahead.
class CProgramByteSource {
public:
    virtual ~CProgramByteSource() = default;
    // The next byte, or -1 at the end.
    virtual int ReadByte() = 0;
    // Puts the byte just read back.
    virtual void UnreadByte(int byte) = 0;
};

class CMemoryByteSource : public CProgramByteSource {
public:
    explicit CMemoryByteSource(std::string_view bytes) : m_bytes(bytes) {}
    int ReadByte() override;
    void UnreadByte(int byte) override;

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

class CFileByteSource : public CProgramByteSource {
public:
    explicit CFileByteSource(std::FILE* file) : m_file(file) {}
    int ReadByte() override;
    void UnreadByte(int byte) override;

private:
    std::FILE* m_file;
};

// The scrambling of program files whose first byte is 26: each byte after the first is
// combined with a rolling key.
class CProgramScrambler {
public:
    std::uint8_t Descramble(std::uint8_t byte);
    std::uint8_t Scramble(std::uint8_t byte);

private:
    void Advance(std::uint8_t plain);
    std::uint8_t m_key = 0xA7;
};
// Descrambles the bytes of another source.
class CDescramblingByteSource : public CProgramByteSource {
public:
    explicit CDescramblingByteSource(CProgramByteSource& source) : m_source(source) {}
    int ReadByte() override;
    void UnreadByte(int byte) override;

private:
    CProgramByteSource& m_source;
    CProgramScrambler m_scrambler;
    int m_pending = -1;
};

// A whole scrambled file (with its leading 26) for a plain program text.
std::string ScrambleProgramText(std::string_view plain);

// Reads one line of at most maximum characters: CR LF, CR or LF end it, Ctrl-Z bytes are
// dropped, a longer line is cut into pieces. 0 at the end of the source; a last line without
// a line end is still returned.
int ReadProgramLine(std::string& buffer, std::size_t maximum, CProgramByteSource& source);

// Removes leading blanks and tabs and trailing blanks, tabs, CR and LF.
void TrimLine(std::string& text);

// Outside double quotes: tabs become blanks, letters upper case, the first "'" ends the line.
// Returns the index of the first colon outside quotes (0 when none).
int NormalizeProgramLine(std::string& text);

// Normalises only the text inside square brackets (an unclosed "[" runs to the end).
void NormalizeBracketText(std::string& text);

// Whether text[0..colon) is a label name: a letter and then 1 or more name characters.
// Its length is checked by the caller (at most 7).
bool IsLabelName(std::string_view name);

// The sorted table of command and parameter keywords with their ids.
class CCommandNameTable {
public:
    static constexpr std::size_t kMaxNameLength = 30;

    struct Entry {
        std::string name;
        std::uint16_t id = 0;
    };

    // Strings 40000 + k for k 0..1999: ids 10000 + k below 1000, 40000 + k from there on.
    void Build(const std::function<std::optional<std::string>(unsigned)>& lookup);
    // Sorted insert (case-insensitive); a name already present is not inserted again.
    void InsertCommandName(std::string_view name, std::uint16_t id);
    // The id of a name in any case, 0 when absent.
    std::uint16_t FindCommandName(std::string_view name) const;
    const std::vector<Entry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

// Case-insensitive ASCII comparison as the command-name table orders its names.
int CompareNamesNoCase(std::string_view a, std::string_view b);
