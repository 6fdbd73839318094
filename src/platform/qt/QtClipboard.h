// The desktop clipboard and the standard colour and font choosers on Qt.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/ChooserPort.h"
#include "platform/ClipboardPort.h"

// Our formats under their MIME types: the drawing's own as application/x-tarvendix-3d,
// metafile pictures as image/x-wmf (placeable header, extents in 0.01 mm), text as text/plain
// (UTF-8 on the desktop, Windows-1252 in the core).
class QtClipboard : public ClipboardPort {
public:
    bool IsFormatAvailable(const std::string& format) override;
    std::optional<std::vector<std::uint8_t>> GetData(const std::string& format) override;
    bool SetContents(const std::vector<ClipboardItem>& items) override;
    void Empty() override;

    // The MIME type of a core format name; a registered name of our own otherwise.
    static QString MimeTypeOf(const std::string& format);
    // A metafile picture as a placeable metafile and back; nothing for bytes that are not one.
    static QByteArray ToPlaceableMetafile(const MetafilePicture& picture);
    static std::optional<MetafilePicture> FromPlaceableMetafile(const QByteArray& bytes);
};

class QtChoosers : public ChooserPort {
public:
    bool ChooseColor(ColorRef& rgb) override;
    bool ChooseFont(FontChoice& font) override;
};
