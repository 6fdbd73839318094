// The built-in material table (the "MTRL" resource named "MATERIAL").
#pragma once

#include <optional>
#include <string_view>

// The table's bytes exactly, its closing zero byte included; nothing when the program holds
// none. The name is found without regard to case, as resource names are.
std::optional<std::string_view> FindBuiltinMaterialTable(std::string_view name = "Material");
