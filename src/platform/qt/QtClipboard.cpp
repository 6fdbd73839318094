// The clipboard's formats converted at the desktop boundary, and the colour and font choosers.
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMimeData>

#include "doc/CTarvApp.h"
#include "platform/TextCodec.h"

namespace {

// Moves clipboard items between the core's byte forms and Qt's mime data, and runs the two
// choosers. Both directions choose the conversion by format name: text changes its encoding,
// metafile pictures gain or lose a 22-byte header, and other bytes pass unchanged. Storing and
// looking up both name the data through MimeTypeOf, so a change there affects SetContents, GetData
// and IsFormatAvailable together. Nothing is kept here between calls; the system clipboard holds
// the data.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int kPlaceableHeaderSize = 22;
constexpr int kHundredthsOfMmPerInch = 2540;

void PutWord(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

std::uint16_t WordAt(const QByteArray& in, int at)
{
    // Each byte passes through uint8_t because char may be signed, and a low byte such as 0xD7
    // would then fill the high byte with ones. The caller makes sure that at + 1 is inside the
    // array.
    return std::uint16_t(std::uint8_t(in[at]) | (std::uint8_t(in[at + 1]) << 8));
}

std::int16_t Clamp16(int v)
{
    return std::int16_t(std::max(-32768, std::min(32767, v)));
}

QMimeData* CurrentData()
{
    // The clipboard keeps ownership of the mime data, so callers read it and do not delete it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? const_cast<QMimeData*>(clipboard->mimeData()) : nullptr;
}

} // namespace

QString QtClipboard::MimeTypeOf(const std::string& format)
{
    if (format == kNativeClipboardFormatName)
        return QStringLiteral("application/x-tarvendix-3d");
    if (format == kClipboardMetafile)
        return QStringLiteral("image/x-wmf");
    if (format == kClipboardText)
        return QStringLiteral("text/plain");
    if (format == kClipboardBitmap)
        return QStringLiteral("image/bmp");
    return QStringLiteral("application/x-tarvendix-") + QString::fromLatin1(format.c_str());
}

QByteArray QtClipboard::ToPlaceableMetafile(const MetafilePicture& picture)
{
    QByteArray out;
    PutWord(out, std::uint16_t(kPlaceableKey & 0xFFFF));
    PutWord(out, std::uint16_t(kPlaceableKey >> 16));
    PutWord(out, 0); // handle
    const std::int16_t box[4] = {0, 0, Clamp16(picture.xExt), Clamp16(picture.yExt)};
    for (std::int16_t v : box)
        PutWord(out, std::uint16_t(v));
    // The box is in hundredths of a millimetre, so 2540 units to the inch give it its true size.
    PutWord(out, kHundredthsOfMmPerInch);
    PutWord(out, 0);
    PutWord(out, 0); // reserved
    // The checksum is the XOR of the ten words before it, bytes 0 to 19, so it must be taken after
    // they are all written.
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= WordAt(out, i * 2);
    PutWord(out, sum);
    out.append(reinterpret_cast<const char*>(picture.metafile.data()),
               qsizetype(picture.metafile.size()));
    return out;
}

std::optional<MetafilePicture> QtClipboard::FromPlaceableMetafile(const QByteArray& bytes)
{
    if (bytes.size() < kPlaceableHeaderSize)
        return std::nullopt;
    const std::uint32_t key = WordAt(bytes, 0) | (std::uint32_t(WordAt(bytes, 2)) << 16);
    const int inch = WordAt(bytes, 14);
    if (key != kPlaceableKey || inch == 0)
        return std::nullopt;
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= WordAt(bytes, i * 2);
    if (sum != WordAt(bytes, 20))
        return std::nullopt;
    // Corners are signed 16-bit values: 0xFFFF reads as -1, and a box running right to left gives
    // a negative extent.
    const int left = std::int16_t(WordAt(bytes, 6)), top = std::int16_t(WordAt(bytes, 8));
    const int right = std::int16_t(WordAt(bytes, 10)), bottom = std::int16_t(WordAt(bytes, 12));
    MetafilePicture picture;
    picture.mappingMode = 8; // anisotropic
    // Only the size of the box survives, not its origin. A box 720 wide at 1440 units to the inch
    // becomes 720 * 2540 / 1440 = 1270, which is 12.7 mm.
    picture.xExt = int((long long)(right - left) * kHundredthsOfMmPerInch / inch);
    picture.yExt = int((long long)(bottom - top) * kHundredthsOfMmPerInch / inch);
    picture.metafile.assign(bytes.begin() + kPlaceableHeaderSize, bytes.end());
    return picture;
}

bool QtClipboard::IsFormatAvailable(const std::string& format)
{
    const QMimeData* data = CurrentData();
    return data && data->hasFormat(MimeTypeOf(format));
}

std::optional<std::vector<std::uint8_t>> QtClipboard::GetData(const std::string& format)
{
    const QMimeData* data = CurrentData();
    const QString mime = MimeTypeOf(format);
    if (!data || !data->hasFormat(mime))
        return std::nullopt;
    if (format == kClipboardText) {
        const std::string text = Utf8ToCp1252(data->text().toStdString());
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    const QByteArray bytes = data->data(mime);
    if (format == kClipboardMetafile) {
        std::optional<MetafilePicture> picture = FromPlaceableMetafile(bytes);
        if (!picture)
            return std::nullopt;
        return EncodeMetafilePicture(*picture);
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool QtClipboard::SetContents(const std::vector<ClipboardItem>& items)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // One object carries all the items, because each setMimeData call replaces the whole
    // clipboard. The clipboard takes ownership of it there.
    auto* data = new QMimeData;
    for (const ClipboardItem& item : items) {
        const QString mime = MimeTypeOf(item.format);
        if (item.format == kClipboardText) {
            std::string text(item.data.begin(), item.data.end());
            // Core text may end in a NUL or carry bytes behind one; the desktop gets what stands
            // before the first.
            if (const size_t nul = text.find('\0'); nul != std::string::npos)
                text.resize(nul);
            data->setText(QString::fromStdString(Cp1252ToUtf8(text)));
        } else if (item.format == kClipboardMetafile) {
            // A picture that does not decode is left out, and the other items are still offered.
            if (std::optional<MetafilePicture> picture = DecodeMetafilePicture(item.data))
                data->setData(mime, ToPlaceableMetafile(*picture));
        } else {
            data->setData(mime, QByteArray(reinterpret_cast<const char*>(item.data.data()),
                                           qsizetype(item.data.size())));
        }
    }
    clipboard->setMimeData(data);
    return true;
}

void QtClipboard::Empty()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear();
}

bool QtChoosers::ChooseColor(ColorRef& rgb)
{
    const QColor initial(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    const QColor chosen = QColorDialog::getColor(initial);
    // A cancelled dialog returns an invalid colour, and the caller's value stays as it was.
    if (!chosen.isValid())
        return false;
    rgb = MakeRgb(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

bool QtChoosers::ChooseFont(FontChoice& font)
{
    QFont initial(QString::fromStdString(Cp1252ToUtf8(font.faceName)));
    // QFont takes weights from 1 to 1000, so a weight of 0 becomes 1.
    initial.setWeight(QFont::Weight(std::max(1, std::min(font.weight, 1000))));
    initial.setItalic(font.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial);
    if (!ok)
        return false;
    font.faceName = Utf8ToCp1252(chosen.family().toStdString());
    font.weight = chosen.weight();
    font.italic = chosen.italic();
    return true;
}
