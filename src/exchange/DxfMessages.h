// The DXF import's messages: string ids and their formatting.
#pragma once

#include <cstdio>
#include <string>

#include "resources/Strings.h"

inline constexpr const char* kDxfMessageTitle = "DXF-Import";
// Ids for LoadResStringOrEmpty; they have to match the string resources.
enum : unsigned {
    kDxfDamagedText = 62100,
    kDxfBinaryText = 62101,
    kDxfSkippedText = 62102,
    kDxfUnreadableText = 62103,
    kDxfTooDeepText = 62104,
};

inline std::string DxfMessage(unsigned id)
{
    return LoadResStringOrEmpty(id);
}

inline std::string DxfMessage(unsigned id, int value)
{
    const std::string format = LoadResStringOrEmpty(id);
    const size_t at = format.find("%d");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + std::to_string(value) + format.substr(at + 2);
}

// The inserted text is not read as a format, so percent signs in it stay.
inline std::string DxfMessage(unsigned id, const std::string& text)
{
    const std::string format = LoadResStringOrEmpty(id);
    const size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + text + format.substr(at + 2);
}
