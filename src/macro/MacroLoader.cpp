// Program text format: lines, trimming, normalising, labels, descrambling and command names.
#include "macro/MacroLoader.h"

#include <algorithm>

#include "macro/MacroTables.h"
#include "platform/AsciiCase.h"

// Turns the bytes of a program file into lines and brings those lines into a uniform shape.
// ReadProgramLine pulls bytes from a source with one byte of look-ahead; a scrambled file is read
// through a source that wraps another, so the line reader sees plain bytes either way. Trimming
// and normalising change a line in place. The command-name table stays sorted by
// CompareNamesNoCase, and both its insert and its lookup depend on that order.
int CMemoryByteSource::ReadByte()
{
    if (m_position >= m_bytes.size())
        return -1;
    return static_cast<unsigned char>(m_bytes[m_position++]);
}

void CMemoryByteSource::UnreadByte(int byte)
{
    // A read at the end returns -1 without moving, so putting that -1 back must not step back
    // either.
    if (byte >= 0 && m_position > 0)
        --m_position;
}

int CFileByteSource::ReadByte()
{
    const int c = std::fgetc(m_file);
    return c == EOF ? -1 : c;
}

void CFileByteSource::UnreadByte(int byte)
{
    if (byte >= 0)
        std::ungetc(byte, m_file);
}

void CProgramScrambler::Advance(std::uint8_t plain)
{
    // The key depends on the plain bytes so far, so bytes must pass in file order, none skipped or
    // repeated. With key 0xA7 the letter A (0x41) is stored as 0xE6, and the next key is 167 * 29
    // + 65 + 59 = 4967, cut to its low byte 0x67.
    m_key = static_cast<std::uint8_t>(m_key * 29 + plain + 0x3B);
}

std::uint8_t CProgramScrambler::Descramble(std::uint8_t byte)
{
    const auto plain = static_cast<std::uint8_t>(byte ^ m_key);
    Advance(plain);
    return plain;
}

std::uint8_t CProgramScrambler::Scramble(std::uint8_t byte)
{
    const auto scrambled = static_cast<std::uint8_t>(byte ^ m_key);
    Advance(byte);
    return scrambled;
}

std::string ScrambleProgramText(std::string_view plain)
{
    std::string file(1, '\x1a');
    CProgramScrambler scrambler;
    for (char c : plain)
        file += static_cast<char>(scrambler.Scramble(static_cast<std::uint8_t>(c)));
    return file;
}

// The leading 26 must already be taken from the wrapped source, because the key starts at the byte
// after it. A byte put back is kept here in plain form, so reading it again does not move the key.
int CDescramblingByteSource::ReadByte()
{
    if (m_pending >= 0) {
        const int c = m_pending;
        m_pending = -1;
        return c;
    }
    const int c = m_source.ReadByte();
    if (c < 0)
        return c;
    return m_scrambler.Descramble(static_cast<std::uint8_t>(c));
}

void CDescramblingByteSource::UnreadByte(int byte)
{
    m_pending = byte;
}

int ReadProgramLine(std::string& buffer, std::size_t maximum, CProgramByteSource& source)
{
    buffer.clear();
    bool any = false;
    for (;;) {
        // Tested before the read, so the rest of a long line waits for the next call: with maximum
        // 3, ABCDE comes back as ABC and then DE. The maximum must be above 0, or the end is never
        // reached.
        if (buffer.size() >= maximum)
            return 1;
        const int c = source.ReadByte();
        if (c < 0)
            return any ? 1 : 0;
        any = true;
        if (c == 26)
            continue;
        if (c == '\n')
            return 1;
        if (c == '\r') {
            // CR LF is one line end; any other byte after a lone CR begins the next line.
            const int next = source.ReadByte();
            if (next >= 0 && next != '\n')
                source.UnreadByte(next);
            return 1;
        }
        buffer += static_cast<char>(c);
    }
}

void TrimLine(std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::size_t end = text.size();
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' ||
                           text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    text = text.substr(start, end - start);
}

// For example, ab: print "x:y" 'note becomes AB: PRINT "x:y" with a trailing blank, and the result
// is 2; the quoted colon does not count.
int NormalizeProgramLine(std::string& text)
{
    bool quoted = false;
    int colon = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '\'') {
            text.resize(i);
            break;
        }
        if (c == '\t')
            c = ' ';
        else
            c = UpperAscii(c);
        if (c == ':' && colon == 0)
            colon = static_cast<int>(i);
    }
    return colon;
}

// Quotes count only inside brackets, where they also keep a "]" from closing: a[b "c]"]d becomes
// a[B "c]"]d.
void NormalizeBracketText(std::string& text)
{
    bool inBracket = false;
    bool quoted = false;
    for (char& c : text) {
        if (!inBracket) {
            if (c == '[')
                inBracket = true;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == ']') {
            inBracket = false;
            continue;
        }
        if (c == '\t')
            c = ' ';
        else
            c = UpperAscii(c);
    }
}

bool IsLabelName(std::string_view name)
{
    if (name.size() < 2)
        return false;
    CharPairState pairs;
    if (!IsLetterClass(ClassifyChar(static_cast<unsigned char>(name[0]), pairs)))
        return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (!IsNameClass(ClassifyChar(static_cast<unsigned char>(name[i]), pairs)))
            return false;
    }
    return true;
}

int CompareNamesNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void CCommandNameTable::Build(const std::function<std::optional<std::string>(unsigned)>& lookup)
{
    m_entries.clear();
    m_entries.reserve(100);
    for (unsigned k = 0; k < 2000; ++k) {
        const std::optional<std::string> name = lookup(40000 + k);
        if (!name || name->empty())
            continue;
        // String 40017 gets id 10017, while string 41001 keeps 41001. When a name repeats, the
        // lower string number wins.
        InsertCommandName(*name, static_cast<std::uint16_t>(k < 1000 ? 10000 + k : 40000 + k));
    }
}

void CCommandNameTable::InsertCommandName(std::string_view name, std::uint16_t id)
{
    // Cut before the search, so names that agree in their first 30 characters count as duplicates.
    name = name.substr(0, kMaxNameLength);
    const auto at = std::lower_bound(
        m_entries.begin(), m_entries.end(), name,
        [](const Entry& e, std::string_view n) { return CompareNamesNoCase(e.name, n) < 0; });
    if (at != m_entries.end() && CompareNamesNoCase(at->name, name) == 0)
        return;
    m_entries.insert(at, Entry{std::string(name), id});
}

std::uint16_t CCommandNameTable::FindCommandName(std::string_view name) const
{
    std::size_t low = 0;
    std::size_t high = m_entries.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const int order = CompareNamesNoCase(m_entries[middle].name, name);
        if (order == 0)
            return m_entries[middle].id;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}
