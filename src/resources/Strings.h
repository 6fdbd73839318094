// The program's numbered strings (tables strings/*.txt: one "id<TAB>text" a line).
#pragma once

#include <optional>
#include <string>

// The string's Windows-1252 bytes; nothing when no table holds the id (an empty text is
// present and empty).
std::optional<std::string> LoadResString(unsigned id);

// The string, or an empty text when it is missing.
std::string LoadResStringOrEmpty(unsigned id);
