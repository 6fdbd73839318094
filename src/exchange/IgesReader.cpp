// The IGES reader: records, directory entries, the parameter tokenizer and the type map.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "exchange/IgesImport.h"

namespace {

// An entry with more values than this is refused, while strings past their own two limits are
// dropped or cut and the entry stays readable.
constexpr size_t kMaxParameters = 7999;
constexpr size_t kMaxStrings = 20;
constexpr size_t kMaxStringLength = 100;

// One 80-column record: its text (at most 80 characters) split at the line end.
struct Record {
    std::string_view text;
    // Column 73 holds the section letter. A record too short to reach it gives a blank, which
    // matches no section and so ends whichever section loop meets it.
    char Section() const { return text.size() >= 73 ? text[72] : ' '; }
    std::string_view Columns(size_t from, size_t count) const
    {
        if (from >= text.size())
            return {};
        return text.substr(from, std::min(count, text.size() - from));
    }
};

// The records are views into bytes, so bytes must outlive them. A line ends at LF, CR or CR LF,
// and a line of two characters or fewer is dropped, so a blank line does not cut a section short.
void ReadIgesLines(std::string_view bytes, std::vector<Record>& out)
{
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        std::string_view line = bytes.substr(pos, end - pos);
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        pos = end + 1;
        // The rest of an overlong line is another record's bytes only in broken files.
        if (line.size() > 80)
            line = line.substr(0, 80);
        if (line.size() > 2)
            out.push_back(Record{line});
    }
}

// The decimal integer of a field after its blanks are removed; 0 when it does not convert.
int FieldInteger(std::string_view field)
{
    char buf[16];
    size_t n = 0;
    for (char c : field)
        if (c != ' ' && n < sizeof buf)
            buf[n++] = c;
    if (n == 0)
        return 0;
    const char* b = buf;
    // from_chars accepts a leading minus but not a plus.
    if (*b == '+')
        ++b;
    int v = 0;
    const auto [ptr, ec] = std::from_chars(b, buf + n, v);
    // The whole field has to convert: "1 2" gives 12, but "12A" gives 0.
    if (ec != std::errc() || ptr != buf + n)
        return 0;
    return v;
}

// The longest leading number of a token (D exponents read as E); an empty token gives 0.
double TokenNumber(std::string_view token)
{
    std::string buf;
    for (char c : token)
        if (c != ' ')
            buf += (c == 'D') ? 'E' : c;
    const char* b = buf.data();
    const char* e = b + buf.size();
    if (b < e && *b == '+')
        ++b;
    double v = 0.0;
    while (e > b) {
        const auto [ptr, ec] = std::from_chars(b, e, v);
        if (ptr != b) {
            // The number does not fit a double, so it counts as 0.
            if (ec == std::errc::result_out_of_range)
                v = 0.0;
            return std::isfinite(v) ? v : 0.0;
        }
        --e;
    }
    return 0.0;
}

} // namespace

// The column is the state minus 1 and a positive entry is the next state. 0 refuses the character,
// -1 ends a value at a comma, -8 at a blank, -7 at the semicolon, and -9 starts a Hollerith
// string. 7 ends the entry with no value pending. State 1 awaits a value, 2 is in digits, 3 is
// past the point, 4 is one blank after a number, 5 is past the exponent letter, 8 awaits a comma
// and 10 follows a sign.
const int8_t kIgesTransitions[9][10] = {
    {0, 0, 0, 0, 0, 0, -7, 0, 0, 0},        // other
    {2, 2, 3, 9, 5, 6, -7, 2, 2, 2},        // digit
    {0, -9, 0, 0, 0, 0, -7, 0, 0, 0},       // H
    {-1, -1, -1, -1, -1, -1, -7, 1, 1, 0},  // ,
    {3, 3, 0, 0, 0, 0, -7, 3, 3, 3},        // .
    {1, 4, 4, -8, -8, -8, -7, 8, 8, 0},     // blank
    {0, 5, 5, 0, 0, 0, -7, 0, 0, 0},        // E, D
    {10, 0, 0, 0, 10, 0, -7, 3, 3, 0},      // +, -
    {-7, -7, -7, -7, -7, -7, -7, 7, -7, 0}, // ;
};

// The result picks the row of kIgesTransitions, so the numbers must stay in step with its row
// order. Lower-case letters fall in class 0; inside a Hollerith string they pass, because its text
// is never classified.
int IgesCharClass(char c)
{
    if (c >= '0' && c <= '9')
        return 1;
    switch (c) {
    case 'H':
        return 2;
    case ',':
        return 3;
    case '.':
        return 4;
    case ' ':
        return 5;
    case 'E':
    case 'D':
        return 6;
    case '+':
    case '-':
        return 7;
    case ';':
        return 8;
    default:
        return 0;
    }
}

// Traced on "110,,1.5D2 ;": the first comma pushes 110, the second an empty token as 0, the blank
// after the exponent pushes 150 and moves to state 8, and the semicolon then ends the entry
// without another value. The result is 110, 0, 150.
bool ParseIgesParameters(std::string_view text, std::vector<double>& params,
                         std::vector<std::string>& strings)
{
    params.clear();
    strings.clear();
    int state = 1;
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (state == 1 || state == 8 || state == 9)
            start = pos;
        const int next = kIgesTransitions[IgesCharClass(text[pos])][state - 1];
        if (next == 0)
            return false;
        if (next == 7)
            return true;
        if (next == -1 || next == -8 || next == -7) {
            if (params.size() >= kMaxParameters)
                return false;
            params.push_back(TokenNumber(text.substr(start, pos - start)));
            if (next == -7)
                return true;
            // After a blank the separating comma may still come. State 8 takes it without pushing,
            // where state 1 would add a false 0.
            state = next == -1 ? 1 : 8;
            ++pos;
            continue;
        }
        if (next == -9) {
            const double length = TokenNumber(text.substr(start, pos - start));
            ++pos;
            // The length is compared as a double before the cast, so one too large for size_t
            // never gets that far.
            if (!(length >= 0.0) || length > double(text.size() - pos))
                return false;
            const size_t n = size_t(length);
            // Strings past the 20th are dropped, longer ones cut.
            if (strings.size() < kMaxStrings)
                strings.emplace_back(text.substr(pos, std::min(n, kMaxStringLength)));
            pos += n;
            // The comma after the string now pushes an empty token, so the string holds its place
            // among the parameters: "212,3HABC,7;" gives 212, 0, 7.
            state = 1;
            continue;
        }
        state = next;
        ++pos;
    }
    // An entry without its ";" ends with its last token.
    if (state != 1 && state != 8 && state != 7) {
        if (params.size() >= kMaxParameters)
            return false;
        params.push_back(TokenNumber(text.substr(start)));
    }
    return true;
}

void ParseIgesDirectoryEntry(std::string_view first, std::string_view second, int out[20])
{
    for (int n = 0; n < 20; ++n) {
        const std::string_view line = n < 10 ? first : second;
        // Each line has ten fields of 8 columns. The form, n = 14, is columns 33 to 40 of the
        // second line.
        const size_t from = size_t(8 * (n % 10));
        std::string_view field = from < line.size()
                                     ? line.substr(from, std::min<size_t>(8, line.size() - from))
                                     : std::string_view();
        char buf[8];
        const size_t len = field.size();
        std::memcpy(buf, field.data(), len);
        // Fields 10 and 20 end in the section letter at column 73.
        if (n % 10 == 9)
            for (size_t i = 0; i < len; ++i)
                if (buf[i] == 'D')
                    buf[i] = ' ';
        out[n] = FieldInteger(std::string_view(buf, len));
    }
}

// The form decides only for type 106; the other types ignore it, and one that is not listed gives
// 0.
int MapIgesEntityType(int type, int form)
{
    struct Row {
        int type;
        int entity;
    };
    static constexpr Row kMap[] = {
        {100, 16}, {102, 1}, {104, 5},  {108, 31},  {110, 1},   {112, 4},
        {114, 32}, {116, 1}, {118, 32}, {120, 32},  {122, 32},  {124, 104},
        {212, 3},  {214, 1}, {308, 0},  {408, 103}, {412, 103},
    };
    if (type == 106) {
        if (form == 11 || form == 12 || form == 40)
            return 1;
        return form == 63 ? 31 : 0;
    }
    for (const Row& row : kMap)
        if (row.type == type)
            return row.entity;
    return 0;
}

// With 3 entries the pointers 1, 3 and 5 give 0, 1 and 2. Even numbers, fractions, NaN and
// anything above 6 give -1, and the range is tested before the cast to long.
int IgesEntryIndex(const IgesFile& file, double pointer)
{
    if (!(pointer >= 1.0) || pointer > double(2 * file.entries.size()))
        return -1;
    const long p = long(pointer);
    if (double(p) != pointer || (p & 1) == 0)
        return -1;
    return int((p - 1) / 2);
}

bool ReadIgesFile(std::string_view bytes, IgesFile& file)
{
    std::vector<Record> records;
    ReadIgesLines(bytes, records);
    size_t i = 0;
    while (i < records.size() && (records[i].Section() == 'S' || records[i].Section() == 'G'))
        ++i;
    if (i >= records.size() || records[i].Section() != 'D')
        return false;
    while (i + 1 < records.size() && records[i].Section() == 'D' &&
           records[i + 1].Section() == 'D') {
        IgesEntry entry;
        ParseIgesDirectoryEntry(records[i].text, records[i + 1].text, entry.fields);
        // The number follows from the entry's position, not from the digits in the file, which
        // keeps it in step with IgesEntryIndex.
        entry.sequence = int32_t(2 * file.entries.size() + 1);
        file.entries.push_back(std::move(entry));
        i += 2;
    }
    // Left in place, this line would stop the parameter loop at once and no entry would get its
    // parameters.
    if (i < records.size() && records[i].Section() == 'D')
        ++i; // a lone last D line: its entry is incomplete
    // Parameter lines join by their directory pointer (columns 65 to 72).
    std::vector<std::string> texts(file.entries.size());
    for (; i < records.size() && records[i].Section() == 'P'; ++i) {
        const int pointer = FieldInteger(records[i].Columns(64, 8));
        const int index = IgesEntryIndex(file, pointer);
        if (index < 0) {
            ++file.badReferences;
            continue;
        }
        std::string_view cols = records[i].Columns(0, 64);
        std::string& text = texts[size_t(index)];
        text.append(cols);
        text.append(64 - cols.size(), ' ');
    }
    for (size_t e = 0; e < file.entries.size(); ++e) {
        IgesEntry& entry = file.entries[e];
        // An entry without parameter lines is unreadable too. After a refusal params can still
        // hold the values read before it, so test readable before using them.
        entry.readable =
            !texts[e].empty() && ParseIgesParameters(texts[e], entry.params, entry.strings);
        entry.mappedType = MapIgesEntityType(entry.Type(), entry.Form());
        if (entry.readable && entry.params.empty())
            entry.readable = false;
    }
    return true;
}
