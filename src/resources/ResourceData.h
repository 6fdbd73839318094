// The text tables of src/resources/data, compiled into the program as raw bytes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

struct ResourceBlob {
    const char* name;       // path below src/resources/data, e.g. "strings/app.txt"
    std::string_view bytes; // the file's bytes exactly
};

// The table ends with an entry whose name is null.
const ResourceBlob* GetResourceBlobs();

// The bytes of one table by its path, or nothing when the program holds no such table.
std::optional<std::string_view> FindResourceBlob(std::string_view name);

// The .txt tables below a folder such as "menus/", in the program's order.
std::vector<const ResourceBlob*> FindResourceTables(std::string_view folder);
