// libFuzzer target for the INI reader: any bytes load, look up and write back consistently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Profile.h"

namespace {

std::string FoldCase(std::string_view text, bool upper)
{
    std::string out(text);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

bool SameNoCase(std::string_view a, std::string_view b)
{
    return FoldCase(a, false) == FoldCase(b, false);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Input: "section\0key\0value\0" in front of the INI text; without the three NULs the names
// are fixed and the whole input is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view names[3] = {"Fuzz Section", "Fuzz Key", "value 1"};
    {
        std::string_view rest = input;
        std::string_view parts[3];
        int found = 0;
        for (; found < 3; ++found) {
            const std::size_t nul = rest.find('\0');
            if (nul == std::string_view::npos)
                break;
            parts[found] = rest.substr(0, nul);
            rest.remove_prefix(nul + 1);
        }
        if (found == 3) {
            for (int i = 0; i < 3; ++i)
                names[i] = parts[i];
            input = rest;
        }
    }
    const std::string_view section = names[0], key = names[1], value = names[2];

    Profile profile;
    profile.LoadText(input);
    // Every value as first found, and the same under any case of its names.
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> before;
    for (const std::string& s : profile.GetSectionNames()) {
        for (const std::string& k : profile.GetKeyNames(s)) {
            const auto found = profile.FindString(s, k);
            Check(found.has_value());
            Check(profile.FindString(FoldCase(s, true), FoldCase(k, false)) == found);
            (void)profile.GetInt(s, k, -1);
            before.push_back({{s, k}, *found});
        }
    }

    // A second load of what was saved saves the same text.
    const std::string saved = profile.SaveText();
    Profile reloaded;
    reloaded.LoadText(saved);
    Check(reloaded.SaveText() == saved);

    // Writing one key gives its value back and leaves every other key as it was.
    if (profile.WriteString(section, key, value)) {
        Profile again;
        again.LoadText(profile.SaveText());
        Check(again.FindString(FoldCase(section, false), FoldCase(key, true)) ==
              std::string(Trimmed(value)));
        for (const auto& [where, old] : before) {
            if (SameNoCase(where.first, Trimmed(section)) && SameNoCase(where.second, Trimmed(key)))
                continue;
            Check(again.FindString(where.first, where.second) == old);
        }
    }
    return 0;
}
