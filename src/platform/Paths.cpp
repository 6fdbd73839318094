// File-name helpers and the profile's location.
#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "platform/AsciiCase.h"

namespace {

// Cuts paths at '/' and '.', compares names by ASCII case and works out where the profile lies.
// FileNamePart and DirectoryPart return views into the caller's text, which must outlive them,
// while the functions that build a path return an owned string. The extension functions cut with
// FileNamePart first and look for the dot in what remains. The disk lookups pass an error code, so
// a missing directory ends in an ordinary result.
std::string_view StripDot(std::string_view ext)
{
    if (!ext.empty() && ext.front() == '.')
        ext.remove_prefix(1);
    return ext;
}

std::string FromEnvironment(const char* name)
{
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Unset and empty therefore look the same to GetProfilePath, and both move it on to the next
    // choice.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::string_view FileNamePart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view DirectoryPart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view LastExtension(std::string_view path)
{
    const std::string_view name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool HasExtension(std::string_view path, std::string_view ext)
{
    const std::string_view name = FileNamePart(path);
    // LastExtension is empty for "plan" as well as "plan.", so without this test an empty ext
    // would match a name that has no dot.
    if (name.find('.') == std::string_view::npos)
        return false;
    return EqualsNoCase(LastExtension(path), StripDot(ext));
}

std::string ReplaceExtension(std::string_view path, std::string_view ext)
{
    ext = StripDot(ext);
    const std::string_view name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    // The name is the tail of path, so the difference in length is the directory with its slash:
    // for "/a.b/PLAN.TW3", 13 - 8 = 5 leaves "/a.b/".
    std::string out(path.substr(0, path.size() - name.size()));
    out += dot == std::string_view::npos ? name : name.substr(0, dot);
    if (!ext.empty()) {
        out += '.';
        out += ext;
    }
    return out;
}

std::optional<std::string> FindFileIgnoringCase(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return path;
    const std::string directory(DirectoryPart(path));
    const std::string_view name = FileNamePart(path);
    // A bare file name has an empty directory, which cannot be iterated, so "." is searched; the
    // result still gets the empty prefix and stays bare.
    std::filesystem::directory_iterator it(directory.empty() ? "." : directory, error);
    if (error)
        return std::nullopt;
    for (const auto& entry : it) {
        const std::string candidate = entry.path().filename().string();
        // Several names may match; the first one the iterator meets wins, and its order is
        // unspecified.
        if (EqualsNoCase(candidate, name))
            return directory + candidate;
    }
    return std::nullopt;
}

std::string GetProfilePath()
{
    const std::string explicitPath = FromEnvironment("TARV_PROFILE");
    if (!explicitPath.empty())
        return explicitPath;
    const std::string config = FromEnvironment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return config + "/tarvendix/tarv3d.ini";
    std::string home = FromEnvironment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir)
            home = entry->pw_dir;
    }
    if (home.empty())
        return "tarv3d.ini";
    return home + "/.config/tarvendix/tarv3d.ini";
}

bool EnsureParentDirectory(const std::string& path)
{
    const std::string directory(DirectoryPart(path));
    if (directory.empty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // create_directories also returns false when the directory already exists, so the answer comes
    // from looking at the disk afterwards.
    return std::filesystem::is_directory(directory, error);
}
