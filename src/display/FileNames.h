// Names of the files the view's commands write and read, and the messages that name them.
#pragma once

#include <string>

// The numbered string with its "%s" replaced by the path.
std::string TextWithPath(unsigned id, const std::string& path);
// The path with its last extension replaced by ext (case kept).
std::string WithExtension(const std::string& path, const std::string& ext);
// The same, but a name already ending in ext, in any case, stays as it is.
std::string WithOwnExtension(const std::string& path, const std::string& ext);
