// The Windows-metafile import: the checked record walk and the record converter.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "exchange/ImportCommands.h"
#include "exchange/ImportProgressDialog.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TextCodec.h"

namespace {

// Turns the records of a Windows metafile into drawing entities. ImportWmf and ImportWmfBytes take
// a file with a placeable header, the paste methods take the clipboard's picture. Both ways set
// wmfMode and the source and target windows and then run WalkMetafile, which checks each record's
// size and hands it to ConvertWmfRecord. Colour, text alignment, mapping and the open path live in
// the CTvImport object between records. The windows must be set before the walk, because
// WalkMetafile resets the path, colour and text state but not the mapping.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableSize = 22;
constexpr int kHeaderWords = 9;
constexpr int kPathMax = 301;
constexpr const char* kWmfTitle = "Tarvendix Metafile Import";

uint32_t Dword(std::string_view b, size_t at)
{
    auto u = [&](size_t i) { return uint32_t(static_cast<unsigned char>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

uint16_t Word(std::string_view b, size_t at)
{
    return uint16_t(static_cast<unsigned char>(b[at]) |
                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Scales x from the source window to the target window. The source extent must not be 0, which the
// starting value of 100 and the check in case 0x020C ensure.
double ToX(const CTvImport& w, double x)
{
    return (x - w.sourceOrigin[0]) * (w.targetExtent[0] / w.sourceExtent[0]) + w.targetOrigin[0];
}

// Metafile y grows downwards and drawing y upwards, so y is flipped within the target box: with
// both origins 0 and both extents 1000, y 0 gives 1000 and y 1000 gives 0.
double ToY(const CTvImport& w, double y)
{
    return w.targetOrigin[1] + w.targetExtent[1] -
           (w.targetExtent[1] / w.sourceExtent[1]) * (y - w.sourceOrigin[1]);
}

PointRecord Converted(const CTvImport& w, double x, double y)
{
    return PointRecord{ToX(w, x), ToY(w, y), 0.0, 1.0};
}

uint32_t PaletteColor(uint16_t low, uint16_t high)
{
    return ((uint32_t(high) << 16 | low) & 0x00FFFFFFu) | 0x02000000u;
}

// Adds an entity with the converter's colour; a refusal is counted for the report at the end.
void AddWmfEntity(CTvImport& w, uint16_t type, const PointRecord* points, int count,
                  std::string text = std::string())
{
    if (!w.document->AddEntityWithPoints(type, points, count, std::move(text))) {
        ++w.refused;
        return;
    }
    w.document->SetEntityColor(w.document->GetEntityCount() - 1, w.currentColor);
}

// The points were converted when they were stored, so they are not mapped again here. Fewer than
// two add nothing, but the path is reset either way.
void FlushPath(CTvImport& w)
{
    if (w.pathOpen && w.pathCount >= 2) {
        std::vector<PointRecord> points(size_t(w.pathCount));
        for (int i = 0; i < w.pathCount; ++i)
            points[size_t(i)] =
                PointRecord{w.coords[0][size_t(i)], w.coords[1][size_t(i)], 0.0, 1.0};
        AddWmfEntity(w, kImpPolyline, points.data(), w.pathCount);
    }
    w.pathOpen = false;
    w.pathCount = 0;
}

// Points 0, j, 2j, ... of n with the smallest stride j that leaves at most 200.
void AddPolyPoints(CTvImport& w, const WmfRecordView& r, int64_t first, int n, bool closed)
{
    if (n < 2)
        return; // a line needs two points
    // For 450 points, strides 1 and 2 leave 450 and 225, so j becomes 3 and 150 points are kept,
    // from index 0 to 447.
    int j = 1;
    while (n / j > 200)
        ++j;
    std::vector<PointRecord> points;
    points.reserve(size_t(n / j + 1));
    for (int k = 0; k < n / j; ++k) {
        const int64_t at = first + 2 * int64_t(k) * j;
        points.push_back(Converted(w, r.Param(at), r.Param(at + 1)));
    }
    if (closed)
        points.push_back(points.front());
    AddWmfEntity(w, kImpPolyline, points.data(), int(points.size()));
}

void AddWmfText(CTvImport& w, double x, double y, std::string text)
{
    CTarvApp& app = GetTarvApp();
    // Text and font description together fit an entity's 255 characters.
    std::string suffix;
    app.AppendFontSuffix(suffix);
    // A suffix of 40 characters leaves 215 for the text. The cut comes before the suffix is added,
    // so that the text is shortened and not the font description.
    const size_t room = suffix.size() < 255 ? 255 - suffix.size() : 0;
    if (text.size() > room)
        text.resize(room);
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    double xs[4], ys[4];
    int n = 0;
    TextExtentFromGlyphs(xs, ys, w.textHeight, text, n, w);
    const double width = xs[1];
    const double h = w.textHeight;
    PointRecord p0 = Converted(w, x, y);
    switch (w.textAlign & 7) {
    case 6:
        p0.x -= width / 2.0;
        break;
    case 2:
        p0.x -= width;
        break;
    default:
        break;
    }
    // With these bits 0 the text hangs below its reference point, so p0 drops by the text height;
    // 8 raises it by a fifth of the height, and other values leave it.
    switch (w.textAlign & 0x18) {
    case 0:
        p0.y -= h;
        break;
    case 8:
        p0.y += 0.2 * h;
        break;
    default:
        break;
    }
    PointRecord box[4] = {p0, p0, p0, p0};
    const double dx[4] = {0.0, width, 0.0, width};
    const double dy[4] = {0.0, 0.0, h, h};
    const double c = std::cos(w.textAngle), s = std::sin(w.textAngle);
    for (int i = 0; i < 4; ++i) {
        if (w.textAngle != 0.0) {
            box[i].x = p0.x + dx[i] * c - dy[i] * s;
            box[i].y = p0.y + dx[i] * s + dy[i] * c;
        } else {
            box[i].x = p0.x + dx[i];
            box[i].y = p0.y + dy[i];
        }
    }
    app.AppendFontSuffix(text);
    AddWmfEntity(w, kImpText, box, 4, std::move(text));
}

std::string Characters(const WmfRecordView& r, int64_t firstWord, int count)
{
    std::string text(size_t(count), '\0');
    for (int i = 0; i < count; ++i)
        text[size_t(i)] = char(r.params[2 * firstWord + i]);
    return text;
}

// Needs 9 words, after which the face name starts at byte 18 and ends at a zero byte, the record's
// end or the length limit. The result goes into the application's shared text font, which
// PasteMetafilePicture therefore saves and restores.
void ReadFont(CTvImport& w, const WmfRecordView& r)
{
    if (r.paramCount < 9)
        return;
    LogFont& font = GetTarvApp().TextFont();
    const unsigned char* b = r.params;
    font.height = r.Param(0);
    font.width = r.Param(1);
    font.escapement = r.Param(2);
    font.orientation = r.Param(3);
    font.weight = r.Param(4);
    font.italic = b[10];
    font.underline = 0;
    font.strikeOut = 0;
    font.charSet = b[13];
    font.outPrecision = 0;
    font.clipPrecision = 0;
    font.quality = 0;
    font.pitchAndFamily = b[17];
    std::string face;
    for (int64_t i = 18; i < 2 * r.paramCount && face.size() < size_t(kLogFontFaceMax); ++i) {
        if (b[i] == 0)
            break;
        face += char(b[i]);
    }
    font.faceName = face;
    w.textAngle = font.escapement * std::numbers::pi / 1800.0;
    const int height = font.height;
    // A negative height only loses its sign, a positive one is divided by 1.4 and cut to an
    // integer: 28 gives 20. Subtracting two mapped y values cancels origin and flip and leaves the
    // scale; at scale 1, a height of -14 ends as a text height of 10.
    const double hl = height < 0 ? -double(height) : double(int(height / 1.4));
    w.textHeight = std::fabs(ToY(w, hl) - ToY(w, 0.0)) / 1.4;
}

} // namespace

// Converts one record and returns 0 only when a cancel is seen in file mode. A record with too few
// parameters or an unhandled function adds nothing, yet still counts towards the progress.
int ConvertWmfRecord(const WmfRecordView& r, CTvImport& w)
{
    if (w.wmfMode == 1 && w.PumpAndCheckCancel())
        return 0;
    // Any record other than a further line ends the path. Flushing before the switch gives the
    // path its own colour, before this record can change it.
    if (w.pathOpen && r.function != 0x0213)
        FlushPath(w);
    const int64_t n = r.paramCount;
    switch (r.function) {
    case 0x012E:
        if (n >= 1)
            w.textAlign = r.Word(0);
        break;
    case 0x0209:
        if (n >= 2)
            w.currentColor = PaletteColor(r.Word(0), r.Word(1));
        break;
    case 0x020B:
        if (n >= 2) {
            w.sourceOrigin[1] = r.Param(0);
            w.sourceOrigin[0] = r.Param(1);
        }
        break;
    case 0x020C:
        // An extent of 0 would divide every later point by it.
        if (n >= 2 && r.Param(0) != 0 && r.Param(1) != 0) {
            w.sourceExtent[1] = r.Param(0);
            w.sourceExtent[0] = r.Param(1);
            // File mode gives both windows the same extent, so the scale stays 1 and one metafile
            // unit becomes one drawing unit. Paste mode keeps the target box, so the picture is
            // scaled into it.
            if (w.wmfMode == 1) {
                w.targetExtent[1] = r.Param(0);
                w.targetExtent[0] = r.Param(1);
            }
        }
        break;
    case 0x0213:
        if (n >= 2) {
            if (w.pathCount == 0) // no MOVETO: the walk starts where nothing was
                break;
            // Slots 0 to 300 are now used. The 301 points are flushed, the last is put back into
            // slot 0 and the new point goes to slot 1, so that the next polyline joins on.
            if (w.pathCount >= kPathMax) {
                // A full path goes on from its last point.
                const double lx = w.coords[0][kPathMax - 1], ly = w.coords[1][kPathMax - 1];
                w.pathOpen = true;
                FlushPath(w);
                w.coords[0][0] = lx;
                w.coords[1][0] = ly;
                w.pathCount = 1;
            }
            w.coords[0][size_t(w.pathCount)] = ToX(w, r.Param(1));
            w.coords[1][size_t(w.pathCount)] = ToY(w, r.Param(0));
            ++w.pathCount;
            w.pathOpen = true;
        }
        break;
    case 0x0214:
        if (n >= 2) {
            // A move only sets the start in slot 0. pathOpen stays false until a line follows, so
            // records between the two do not flush the start away.
            w.coords[0][0] = ToX(w, r.Param(1));
            w.coords[1][0] = ToY(w, r.Param(0));
            w.pathCount = 1;
        }
        break;
    case 0x02FA:
        if (n >= 5)
            w.currentColor = PaletteColor(r.Word(3), r.Word(4));
        break;
    case 0x02FB:
        ReadFont(w, r);
        break;
    case 0x0324:
    case 0x0325:
        if (n >= 1 && r.Param(0) >= 0 && 1 + 2 * int64_t(r.Param(0)) <= n)
            AddPolyPoints(w, r, 1, r.Param(0), r.function == 0x0324);
        break;
    case 0x0538: {
        if (n < 1 || r.Param(0) < 0 || 1 + int64_t(r.Param(0)) > n)
            break;
        const int polygons = r.Param(0);
        // The counts are added up and checked before the first polygon is added, so a bad record
        // adds none. Polygons of 4 and 3 points need 1 + 2 + 14 = 17 words, and the second one's
        // points start at word 3 + 8 = 11.
        int64_t total = 0;
        for (int i = 0; i < polygons; ++i) {
            if (r.Param(1 + i) < 0) {
                total = -1;
                break;
            }
            total += r.Param(1 + i);
        }
        if (total < 0 || 1 + polygons + 2 * total > n)
            break;
        int64_t at = 1 + polygons;
        for (int i = 0; i < polygons; ++i) {
            AddPolyPoints(w, r, at, r.Param(1 + i), true);
            at += 2 * int64_t(r.Param(1 + i));
        }
        break;
    }
    case 0x0418:
    case 0x041B: {
        if (n < 4)
            break;
        const int bottom = r.Param(0), right = r.Param(1), top = r.Param(2), left = r.Param(3);
        if (r.function == 0x041B) {
            const PointRecord p[5] = {Converted(w, left, top), Converted(w, right, top),
                                      Converted(w, right, bottom), Converted(w, left, bottom),
                                      Converted(w, left, top)};
            AddWmfEntity(w, kImpPolyline, p, 5);
            break;
        }
        const double cx = (ToX(w, left) + ToX(w, right)) / 2.0;
        const double cy = (ToY(w, top) + ToY(w, bottom)) / 2.0;
        const PointRecord centre{cx, cy, 0.0, 1.0};
        const PointRecord side{ToX(w, left), cy, 0.0, 1.0};
        // Equal sides in metafile units make a circle, whose second and third points are the same.
        // Otherwise the third point gives the other half axis.
        if (bottom - top == right - left) {
            const PointRecord p[3] = {centre, side, side};
            AddWmfEntity(w, kImpCircle, p, 3);
        } else {
            const PointRecord p[3] = {centre, side, PointRecord{cx, ToY(w, bottom), 0.0, 1.0}};
            AddWmfEntity(w, 2, p, 3);
        }
        break;
    }
    case 0x0817: {
        if (n < 8)
            break;
        const double cx = (ToX(w, r.Param(7)) + ToX(w, r.Param(5))) / 2.0;
        const double cy = (ToY(w, r.Param(6)) + ToY(w, r.Param(4))) / 2.0;
        const PointRecord p[3] = {PointRecord{cx, cy, 0.0, 1.0},
                                  Converted(w, r.Param(3), r.Param(2)),
                                  Converted(w, r.Param(1), r.Param(0))};
        AddWmfEntity(w, kImpCircle, p, 3);
        break;
    }
    case 0x0521: {
        if (n < 1 || r.Param(0) < 0)
            break;
        const int count = r.Param(0);
        // The string is padded to whole words: 5 characters take 3, so y is at word 4, x at word 5
        // and the record needs 6.
        const int64_t words = (int64_t(count) + 1) / 2;
        if (1 + words + 2 > n)
            break;
        AddWmfText(w, r.Param(1 + words + 1), r.Param(1 + words), Characters(r, 1, count));
        break;
    }
    case 0x0A32: {
        if (n < 4 || r.Param(2) < 0)
            break;
        const int count = r.Param(2);
        const int64_t first = r.Param(3) != 0 ? 8 : 4;
        if (first + (int64_t(count) + 1) / 2 > n)
            break;
        AddWmfText(w, r.Param(1), r.Param(0), Characters(r, first, count));
        break;
    }
    default:
        break;
    }
    // n + 3 is the record's full length in words, the unit of metafileSize. The bar is repainted
    // only after more than a hundredth of the file: for 50000 words, after more than 500. Position
    // 25000 is passed on as 500000 of 1000000.
    w.sizeDone += n + 3;
    w.sizeSinceUpdate += n + 3;
    if (w.wmfMode == 1 && w.progress && w.sizeSinceUpdate > w.metafileSize / 100) {
        const double total = double(w.metafileSize);
        w.progress->ShowProgress(int32_t(double(w.sizeDone) / total * 1e6), 1000000, 0, 100);
        w.sizeSinceUpdate = 0;
    }
    return 1;
}

// False means only that the header cannot be used. A cancel or a bad record size ends the walk
// with true, and the entities made so far stay in the drawing.
bool CTvImport::WalkMetafile(std::string_view bytes, bool placeable)
{
    if (bytes.size() < size_t(2 * kHeaderWords))
        return false;
    const uint16_t type = Word(bytes, 0);
    const uint16_t headerWords = Word(bytes, 2);
    int64_t sizeWords = Dword(bytes, 6);
    // Some writers count the placeable header in the size; what is left must still fit.
    const int64_t placeableWords = int64_t(kPlaceableSize / 2);
    // With 100 bytes left, a stated size of 61 words is too large, but taking off the 11 words of
    // the placeable header leaves 50, which fit exactly.
    if (placeable && 2 * sizeWords > int64_t(bytes.size()) &&
        2 * (sizeWords - placeableWords) <= int64_t(bytes.size()))
        sizeWords -= placeableWords;
    if ((type != 1 && type != 2) || headerWords != kHeaderWords || sizeWords < kHeaderWords ||
        2 * sizeWords > int64_t(bytes.size()))
        return false;
    metafileSize = sizeWords;
    sizeDone = sizeSinceUpdate = 0;
    pathOpen = false;
    pathCount = 0;
    currentColor = 0x02000000;
    textAlign = 0;
    textAngle = 0.0;
    textHeight = GetTarvApp().Text2DSize;
    const std::string_view block = bytes.substr(0, size_t(2 * sizeWords));
    size_t at = 2 * kHeaderWords;
    // A record needs at least 6 bytes, for size and function. Each step is checked against what is
    // left, so at cannot pass the end and the unsigned subtraction cannot wrap.
    while (block.size() - at >= 6) {
        const int64_t words = Dword(block, at);
        // A size of 0 or one past the end ends the walk.
        if (words < 3 || 2 * words > int64_t(block.size() - at))
            break;
        WmfRecordView record;
        record.function = Word(block, at + 4);
        record.params = reinterpret_cast<const unsigned char*>(block.data() + at + 6);
        record.paramCount = words - 3;
        if (!ConvertWmfRecord(record, *this))
            break;
        // Function 0 ends the metafile. It is tested after the conversion, so that this record
        // still flushes an open path.
        if (record.function == 0)
            break;
        at += size_t(2 * words);
    }
    return true;
}

int CTvImport::ImportWmfBytes(std::string_view bytes, const std::string& path)
{
    if (!document)
        return 0;
    auto refuse = [&]() {
        GetMessageSink().ShowMessage(kWmfTitle,
                                     "Die Datei " + Utf8ToCp1252(path) +
                                         " ist keine lesbare Metadatei.",
                                     MB_OK | MB_ICONEXCLAMATION);
        return 0;
    };
    if (bytes.size() < kPlaceableSize || Dword(bytes, 0) != kPlaceableKey)
        return refuse();
    if (progress && progress->Create()) {
        progress->SetCaption(kWmfTitle);
        progress->SetFieldText(6442, "Importing...");
        progress->SetFieldText(6443, path);
        progress->SetFieldText(6444, "Processing Metafile Records");
        progress->SetFieldText(6445, "");
        progress->SetFieldText(6446, "");
        progress->ShowProgress(0, 100, 0, 100);
    }
    wmfMode = 1;
    // Equal windows give scale 1 until the file sets its own, and extents other than 0 keep ToX
    // and ToY from dividing by 0.
    sourceOrigin[0] = sourceOrigin[1] = 0.0;
    sourceExtent[0] = sourceExtent[1] = 100.0;
    targetOrigin[0] = targetOrigin[1] = 0.0;
    targetExtent[0] = targetExtent[1] = 100.0;
    refused = 0;
    const bool walked = WalkMetafile(bytes.substr(kPlaceableSize), true);
    if (progress)
        progress->Destroy();
    if (!walked)
        return refuse();
    // If the document holds no error flags, the entities flag is passed instead, so that the
    // report has a cause to name.
    if (refused > 0)
        ReportStoreErrorsOverDrawing(*document, document->GetStoreErrorFlags()
                                                    ? document->GetStoreErrorFlags()
                                                    : StoreErrorFlags(kStoreErrorEntities));
    return 1;
}

int CTvImport::ImportWmf()
{
    if (!document)
        return 0;
    FileDialogRequest request;
    request.title = "Import Windows Metafile";
    request.filters = {{"WMF Files (*.wmf)", "*.wmf"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "wmf";
    std::string path;
    if (!ChooseImportFile(*document, request, GetTarvApp().WMFDir, path))
        return 0;
    const std::optional<std::string> bytes = ReadImportFile(path);
    if (!bytes) {
        // The literal is split after \xF6 because a hex escape takes in all hex digits that
        // follow, and the next letters, ff, would count as such.
        GetMessageSink().ShowMessage(kWmfTitle,
                                     "Die Datei " + Utf8ToCp1252(path) +
                                         " kann nicht ge\xF6"
                                         "ffnet werden.",
                                     MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return ImportWmfBytes(*bytes, path);
}

// Fits the picture into the document's insert box, with points[0] as the lower left corner, or 0,
// 0 without a point. For a corner at 10, 20, a box of 200 by 100 and a source window of 1000 by
// 500 from 0, 0, the point 500, 250 lands at 110, 70.
int CTvImport::PasteMetafilePicture(const MetafilePicture& picture, const PointRecord* points,
                                    int count)
{
    if (!document)
        return 0;
    CTarvApp& app = GetTarvApp();
    // ReadFont overwrites the application's text font during the walk, so it is put back
    // afterwards.
    const LogFont saved = app.TextFont();
    wmfMode = 2;
    targetOrigin[0] = points && count > 0 ? points[0].x : 0.0;
    targetOrigin[1] = points && count > 0 ? points[0].y : 0.0;
    const InsertAnchors& box = document->insertAnchors;
    targetExtent[0] = box.boxMax.x - box.boxMin.x;
    targetExtent[1] = box.boxMax.y - box.boxMin.y;
    sourceOrigin[0] = sourceOrigin[1] = 0.0;
    sourceExtent[0] = sourceExtent[1] = 100.0;
    refused = 0;
    const std::string_view bytes(reinterpret_cast<const char*>(picture.metafile.data()),
                                 picture.metafile.size());
    const bool walked = WalkMetafile(bytes);
    app.TextFont() = saved;
    if (refused > 0)
        ReportStoreErrors(document->GetStoreErrorFlags() ? document->GetStoreErrorFlags()
                                                         : StoreErrorFlags(kStoreErrorEntities));
    return walked ? 1 : 0;
}

int CTvImport::PasteMetafile(const PointRecord* points, int count)
{
    std::optional<MetafilePicture> picture = GetClipboardPort().GetMetafilePicture();
    if (!picture)
        return 0;
    return PasteMetafilePicture(*picture, points, count);
}
