// Names of the files the view's commands write and read, and the messages that name them.
#include "display/FileNames.h"

#include <algorithm>
#include <cctype>

#include "resources/Strings.h"

namespace {

// Where the last extension of the path's file name starts; npos when it has none.
std::size_t ExtensionStart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string::npos && dot > start ? dot : std::string::npos;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string TextWithPath(unsigned id, const std::string& path)
{
    std::string text = LoadResStringOrEmpty(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

std::string WithExtension(const std::string& path, const std::string& ext)
{
    const std::size_t dot = ExtensionStart(path);
    if (dot != std::string::npos)
        return path.substr(0, dot) + ext;
    return path + ext;
}

std::string WithOwnExtension(const std::string& path, const std::string& ext)
{
    const std::size_t dot = ExtensionStart(path);
    if (dot != std::string::npos && EqualsNoCase(path.substr(dot), ext))
        return path;
    return WithExtension(path, ext);
}
