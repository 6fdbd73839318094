// libFuzzer target for the INI reader: any bytes load, look up and write back consistently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Profile profile;
    profile.LoadText(text);
    for (const std::string& section : profile.GetSectionNames()) {
        for (const std::string& key : profile.GetKeyNames(section)) {
            (void)profile.GetInt(section, key, -1);
            (void)profile.GetString(section, key, "");
        }
    }
    // Writing a key and reading the result back must give the same value.
    if (profile.WriteString("Fuzz Section", "Fuzz Key", "value 1")) {
        Profile again;
        again.LoadText(profile.SaveText());
        if (again.GetString("fuzz section", "fuzz key", "") != "value 1")
            std::abort();
    }
    // A second load of what was saved saves the same text.
    Profile reloaded;
    reloaded.LoadText(profile.SaveText());
    if (reloaded.SaveText() != profile.SaveText())
        std::abort();
    return 0;
}
