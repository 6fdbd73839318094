// The clipboard as the core uses it: the drawing's own format, metafile pictures and text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Formats by name: the standard ones below, or a format the program registers by its name.
inline constexpr const char* kClipboardText = "CF_TEXT";             // Windows-1252 bytes
inline constexpr const char* kClipboardMetafile = "CF_METAFILEPICT"; // MetafilePicture bytes
inline constexpr const char* kClipboardBitmap = "CF_DIB";            // a DIB, no file head

// A metafile picture: the metafile's records with the mapping mode and the extents the
// picture is to be shown at.
struct MetafilePicture {
    int mappingMode = 8; // MM_ANISOTROPIC
    int xExt = 0;        // HIMETRIC units for MM_ISOTROPIC / MM_ANISOTROPIC
    int yExt = 0;
    std::vector<std::uint8_t> metafile; // the standard metafile bytes, no placeable header
};

struct ClipboardItem {
    std::string format;
    std::vector<std::uint8_t> data;
};

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    virtual bool IsFormatAvailable(const std::string& format) = 0;
    // The bytes of one format; nothing when the clipboard does not offer it.
    virtual std::optional<std::vector<std::uint8_t>> GetData(const std::string& format) = 0;
    // Empties the clipboard and puts all items on it at once (the first item is the richest
    // format); false when the clipboard could not be taken.
    virtual bool SetContents(const std::vector<ClipboardItem>& items) = 0;
    virtual void Empty() = 0;

    // Conveniences over the formats above.
    std::optional<std::string> GetText()
    {
        std::optional<std::vector<std::uint8_t>> bytes = GetData(kClipboardText);
        if (!bytes)
            return std::nullopt;
        std::string text(bytes->begin(), bytes->end());
        // CF_TEXT ends at its first NUL.
        if (const size_t nul = text.find('\0'); nul != std::string::npos)
            text.resize(nul);
        return text;
    }
    bool SetText(const std::string& text)
    {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        return SetContents({{kClipboardText, std::move(bytes)}});
    }
    std::optional<MetafilePicture> GetMetafilePicture();
};

// The picture's bytes as ClipboardItem data: mapping mode, xExt, yExt as 32-bit
// little-endian numbers, then the metafile.
inline std::vector<std::uint8_t> EncodeMetafilePicture(const MetafilePicture& picture)
{
    std::vector<std::uint8_t> bytes;
    for (int value : {picture.mappingMode, picture.xExt, picture.yExt})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::uint8_t(std::uint32_t(value) >> shift));
    bytes.insert(bytes.end(), picture.metafile.begin(), picture.metafile.end());
    return bytes;
}

// Nothing when the bytes are too short for the head.
inline std::optional<MetafilePicture> DecodeMetafilePicture(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 12)
        return std::nullopt;
    auto read = [&](size_t at) {
        return int(std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) |
                   (std::uint32_t(bytes[at + 2]) << 16) | (std::uint32_t(bytes[at + 3]) << 24));
    };
    MetafilePicture picture;
    picture.mappingMode = read(0);
    picture.xExt = read(4);
    picture.yExt = read(8);
    picture.metafile.assign(bytes.begin() + 12, bytes.end());
    return picture;
}

inline std::optional<MetafilePicture> ClipboardPort::GetMetafilePicture()
{
    std::optional<std::vector<std::uint8_t>> bytes = GetData(kClipboardMetafile);
    return bytes ? DecodeMetafilePicture(*bytes) : std::nullopt;
}

// The default: a clipboard private to the process (tests, and runs without a desktop).
class MemoryClipboard : public ClipboardPort {
public:
    bool IsFormatAvailable(const std::string& format) override
    {
        return m_items.count(format) != 0;
    }
    std::optional<std::vector<std::uint8_t>> GetData(const std::string& format) override
    {
        auto it = m_items.find(format);
        if (it == m_items.end())
            return std::nullopt;
        return it->second;
    }
    bool SetContents(const std::vector<ClipboardItem>& items) override
    {
        m_items.clear();
        for (const ClipboardItem& item : items)
            m_items[item.format] = item.data;
        return true;
    }
    void Empty() override { m_items.clear(); }

private:
    std::map<std::string, std::vector<std::uint8_t>> m_items;
};

inline ClipboardPort*& ClipboardPortSlot()
{
    static ClipboardPort* installed = nullptr;
    return installed;
}

inline ClipboardPort& GetClipboardPort()
{
    static MemoryClipboard fallback;
    return ClipboardPortSlot() ? *ClipboardPortSlot() : fallback;
}

// Null restores the default.
inline void SetClipboardPort(ClipboardPort* clipboard)
{
    ClipboardPortSlot() = clipboard;
}
