// Material table growth, name matching and the built-in list parser.
#include "store/MaterialTable.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

// Appends materials under a growing limit and builds records from the text of the built-in list.
// The parser cuts the text into lines and tokens, places the numbers by a fixed byte order and
// stores the name through SetMaterialRecordName. Add refuses any record while the caller's error
// word is set, so one failure blocks later additions until the word is cleared.
int MaterialTable::Add(const MaterialRecord& record, StoreErrorFlags& errors)
{
    if (errors != 0)
        return 0;
    if (Count() >= capacity_) {
        if (Count() >= kMaxMaterials) {
            errors |= kStoreErrorMaterials;
            return 0;
        }
        // Only the limit moves here, from 64 to 74 at first; the last step is cut off at
        // kMaxMaterials.
        capacity_ = std::min(Count() + kGrowth, kMaxMaterials);
    }
    try {
        records_.push_back(record);
    } catch (const std::bad_alloc&) {
        errors |= kStoreErrorMemory;
        return 0;
    }
    return 1;
}

bool MaterialNamesEqual(const char* a, const char* b)
{
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (;; ++a, ++b) {
        // A shorter name differs at its terminator, so neither string is read past its end.
        if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b)))
            return false;
        if (*a == '\0')
            return true;
    }
}

void SetMaterialRecordName(MaterialRecord& record, std::string_view name)
{
    size_t length = name.find('\0');
    if (length == std::string_view::npos)
        length = name.size();
    if (length > static_cast<size_t>(MaterialRecord::kNameMax))
        length = MaterialRecord::kNameMax;
    char* field = reinterpret_cast<char*>(record.bytes + MaterialRecord::kNameOffset);
    // Clears all 17 name bytes, which supplies the terminator and removes any longer earlier name.
    std::memset(field, 0, MaterialRecord::kNameMax + 1);
    std::memcpy(field, name.data(), length);
}

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next blank-separated token of the line, or an empty view at its end.
std::string_view NextToken(std::string_view& line)
{
    size_t pos = 0;
    while (pos < line.size() && IsSpace(line[pos]))
        ++pos;
    size_t end = pos;
    while (end < line.size() && !IsSpace(line[end]))
        ++end;
    std::string_view token = line.substr(pos, end - pos);
    // The line shrinks past the token, so repeated calls walk through it.
    line.remove_prefix(end);
    return token;
}

bool ParseInt(std::string_view token, int& value)
{
    // from_chars accepts a minus sign but no plus.
    if (!token.empty() && token[0] == '+')
        token.remove_prefix(1);
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be a number; "12a" fails, as does an empty token.
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

} // namespace

std::vector<MaterialRecord> ParseMaterialList(std::string_view text)
{
    // Where each integer of a line goes in the record.
    static constexpr int kByteOf[11] = {0, 1, 3, 2, 6, 7, 8, 9, 10, 5, 4};
    std::vector<MaterialRecord> records;
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    while (!text.empty()) {
        size_t semicolon = text.find(';');
        std::string_view line = text.substr(0, semicolon);
        text = semicolon == std::string_view::npos ? std::string_view()
                                                   : text.substr(semicolon + 1);
        std::string_view name = NextToken(line);
        // Blanks after the last semicolon end up here and finish the list.
        if (name.empty())
            break;
        MaterialRecord record;
        int fields = 0;
        for (; fields < 11; ++fields) {
            int value = 0;
            if (!ParseInt(NextToken(line), value))
                break;
            // Only the low eight bits are kept, so 300 is stored as 44.
            record.bytes[kByteOf[fields]] = static_cast<uint8_t>(value);
        }
        // A short or malformed line ends the parsing; the records before it are still returned.
        if (fields < 11)
            break;
        SetMaterialRecordName(record, name);
        record.bytes[28] = 255;
        records.push_back(record);
    }
    return records;
}
