// Finding the built-in material table among the compiled-in resources.
#include "resources/Materials.h"

#include "platform/Paths.h"
#include "resources/ResourceData.h"

// Walks the blob list to its null name and returns the bytes of the first match under materials/.
std::optional<std::string_view> FindBuiltinMaterialTable(std::string_view name)
{
    constexpr std::string_view folder = "materials/";
    for (const ResourceBlob* blob = GetResourceBlobs(); blob->name != nullptr; ++blob) {
        const std::string_view path = blob->name;
        // The folder is compared with case, the name without. Testing the folder first keeps the
        // second substr from throwing on shorter paths.
        if (path.substr(0, folder.size()) == folder &&
            EqualsNoCase(path.substr(folder.size()), name))
            return blob->bytes;
    }
    return std::nullopt;
}
