// File-name helpers: extensions, companion files, directories and the profile's location.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The part after the last '/', the whole path when there is none.
std::string_view FileNamePart(std::string_view path);

// The part up to and including the last '/', empty when there is none.
std::string_view DirectoryPart(std::string_view path);

// The file name's last extension without its dot ("TW3" for "/a.b/PLAN.TW3"), empty when the
// file name has none. A dot in a directory name never counts.
std::string_view LastExtension(std::string_view path);

// Whether the last extension equals ext (with or without its leading dot), ignoring case:
// "plan.tw3" and "PLAN.TW3" both have the extension "tw3".
bool HasExtension(std::string_view path, std::string_view ext);

// The path with its last extension replaced by ext (with or without the dot), or ext added
// when the name has none; an empty ext removes the extension. The name keeps its spelling.
std::string ReplaceExtension(std::string_view path, std::string_view ext);

// ASCII case folding on Windows-1252 names.
bool EqualsNoCase(std::string_view a, std::string_view b);

// When path does not exist, a file in the same directory whose name differs only in case
// (drawings copied from case-blind disks carry "PLAN.A3D" beside "plan.tw3"); nothing when
// neither exists.
std::optional<std::string> FindFileIgnoringCase(const std::string& path);

// The profile file: $TARV_PROFILE, else $XDG_CONFIG_HOME/tarvendix/tarv3d.ini, else
// $HOME/.config/tarvendix/tarv3d.ini (a relative XDG_CONFIG_HOME is ignored, as the base
// directory rules say).
std::string GetProfilePath();

// Creates the directories above path; true when they exist afterwards.
bool EnsureParentDirectory(const std::string& path);
