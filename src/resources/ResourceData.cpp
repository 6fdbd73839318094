// Lookup of the compiled-in resource tables by name.
#include "resources/ResourceData.h"

// Finds compiled-in tables by walking the blob list up to its null-named end entry, either for one
// exact path or for the .txt names that begin with a folder prefix.
std::optional<std::string_view> FindResourceBlob(std::string_view name)
{
    for (const ResourceBlob* blob = GetResourceBlobs(); blob->name != nullptr; ++blob) {
        if (name == blob->name)
            return blob->bytes;
    }
    return std::nullopt;
}

std::vector<const ResourceBlob*> FindResourceTables(std::string_view folder)
{
    constexpr std::string_view suffix = ".txt";
    std::vector<const ResourceBlob*> tables;
    for (const ResourceBlob* blob = GetResourceBlobs(); blob->name != nullptr; ++blob) {
        const std::string_view name = blob->name;
        // The strict size test leaves out a bare "menus/.txt", since 10 is not more than 6 + 4.
        if (name.size() > folder.size() + suffix.size() && name.starts_with(folder) &&
            name.ends_with(suffix))
            tables.push_back(blob);
    }
    return tables;
}
