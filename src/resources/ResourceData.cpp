// Lookup of the compiled-in resource tables by name.
#include "resources/ResourceData.h"

std::optional<std::string_view> FindResourceBlob(std::string_view name)
{
    for (const ResourceBlob* blob = GetResourceBlobs(); blob->name != nullptr; ++blob) {
        if (name == blob->name)
            return blob->bytes;
    }
    return std::nullopt;
}
