// The XYZ point-list import: options, file choice, batches of 200 points and their entities.
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "commands/NumberReader.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "exchange/ImportCommands.h"
#include "exchange/ImportProgressDialog.h"
#include "exchange/XyzImportOptions.h"
#include "platform/CNumbers.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "resources/Strings.h"

namespace {

// Reads coordinates line by line and stores the points as polylines, curves, crosses or circles.
// ImportXyz settles the options and the path, then passes the whole text to ImportXyzBytes, which
// gathers batches of at most 200 points through NextLine and ParseLine and adds entities after
// each batch. An empty line ends a batch, while comment and header lines are passed over. The
// batches are kept in the import object's coords arrays, which must hold at least 200 values each.
constexpr int kBatch = 200;
constexpr uint16_t kImpCurve = 4;

XyzOptionsDialogPort*& PortSlot()
{
    static XyzOptionsDialogPort* port = nullptr;
    return port;
}

// The comma is a separator and not a decimal sign: 1,5 is read as two tokens, 1 and 5.
bool IsSeparator(char c)
{
    return c == ' ' || c == ',' || c == ';' || c == ':' || c == '\t' || c == '\n' || c == '\r' ||
           c == '\f';
}

// "%lf" on one token in the C locale; values that are not finite do not convert.
bool ConvertToken(std::string_view token, double& out)
{
    const char* first = token.data();
    const char* last = token.data() + token.size();
    // from_chars accepts no leading plus sign, so it is stepped over here.
    if (first != last && *first == '+')
        ++first;
    if (first != last && *first == '-' && last - first > 1 && first[1] == '+')
        return false;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(first, last, v);
    // The end of the match is not checked, so text after the number is ignored: 12.5mm gives 12.5.
    // Overflow sets ec, and inf or nan fail the finite test; out then keeps its old value.
    if (r.ec != std::errc() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

enum class LineKind { Skip, Empty, Point };

// x, y and z of one line; tokens after z are ignored.
LineKind ParseLine(std::string_view line, double xyz[3])
{
    if (!line.empty() && line.front() == ';')
        return LineKind::Skip;
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    int tokens = 0, converted = 0;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSeparator(line[at]))
            ++at;
        if (at >= line.size())
            break;
        size_t end = at;
        while (end < line.size() && !IsSeparator(line[end]))
            ++end;
        // The slot follows the token's position, so a token that does not convert leaves 0 in its
        // own place: 5 abc 7 gives 5, 0, 7.
        if (tokens < 3 && ConvertToken(line.substr(at, end - at), xyz[tokens]))
            ++converted;
        ++tokens;
        at = end;
        if (tokens >= 3)
            break;
    }
    if (tokens == 0)
        return LineKind::Empty;
    // A line none of whose tokens converts (a header "x y z") is passed over like a comment.
    return converted == 0 ? LineKind::Skip : LineKind::Point;
}

// Lines of any length, CR LF, LF or CR.
bool NextLine(std::string_view text, size_t& at, std::string_view& line)
{
    // A line break at the very end of the text gives no further empty line.
    if (at >= text.size())
        return false;
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    line = text.substr(at, end - at);
    if (end < text.size()) {
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        ++end;
    }
    at = end;
    return true;
}

} // namespace

void XyzImportOptionsDialog::Check(int id)
{
    if (id >= kPolylines && id <= kCircles)
        m_checked = id;
}

// The chosen option is stored first. If the text is no number, a message is shown and false
// returned, with value left unchanged.
bool XyzImportOptionsDialog::OnOK(const std::string& valueText)
{
    chosenOption = int16_t(m_checked);
    const std::optional<double> v = ReadFieldNumber(valueText);
    if (!v) {
        GetMessageSink().ShowMessage("", LoadResStringOrEmpty(61713), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    value = *v;
    return true;
}

std::string FormatXyzValue(double value)
{
    return FormatShortestC(value);
}

void SetXyzOptionsDialogPort(XyzOptionsDialogPort* port)
{
    PortSlot() = port;
}

XyzOptionsDialogPort* GetXyzOptionsDialogPort()
{
    return PortSlot();
}

// Returns 0 without a document or after a cancel, else 1, even if the document refused some
// entities; those are counted and reported at the end.
int CTvImport::ImportXyzBytes(std::string_view text, const std::string& path)
{
    if (!document)
        return 0;
    CTarvApp& app = GetTarvApp();
    const int mode = app.XyzInType >= 1 && app.XyzInType <= 4 ? app.XyzInType : 4;
    const double s = app.XyzInSize;
    if (progress && progress->Create()) {
        progress->SetCaption("Tarvendix XYZ Import");
        progress->SetFieldText(6442, "Importing...");
        progress->SetFieldText(6443, path);
        progress->SetFieldText(6444, "Reading Points...");
        progress->SetFieldText(6445, "Entities Created: ");
        progress->SetFieldText(6446, "0");
        progress->ShowField(6441, false);
    }
    std::vector<double>& xs = coords[0];
    std::vector<double>& ys = coords[1];
    std::vector<double>& zs = coords[2];
    std::vector<PointRecord> points(kBatch);
    entitiesCreated = 0;
    refused = 0;
    // count includes a point carried over from the batch before, while read counts only new ones.
    // full turns false at an empty line and true again when a batch reaches 200 points.
    int count = 0;
    bool full = true;
    size_t at = 0;
    int result = 1;
    auto add = [&](uint16_t type, const PointRecord* p, int n) {
        if (document->AddEntityWithPoints(type, p, n, std::string()))
            ++entitiesCreated;
        else
            ++refused;
    };
    while (at < text.size()) {
        // A cancel is looked for once per batch, before its lines are read.
        if (PumpAndCheckCancel()) {
            result = 0;
            break;
        }
        int read = 0;
        std::string_view line;
        while (count < kBatch && NextLine(text, at, line)) {
            double xyz[3];
            const LineKind kind = ParseLine(line, xyz);
            if (kind == LineKind::Skip)
                continue;
            if (kind == LineKind::Empty) {
                full = false;
                break;
            }
            xs[size_t(count)] = xyz[0];
            ys[size_t(count)] = xyz[1];
            zs[size_t(count)] = xyz[2];
            ++count;
            ++read;
            if (count == kBatch) {
                full = true;
                break;
            }
        }
        // Without this test a carried point with no new one after it, as when exactly 200 points
        // are followed by comment lines, would make an entity of its own.
        if (read > 0) {
            const int32_t before = entitiesCreated;
            if (mode == 3 || mode == 4) {
                for (int i = 0; i < count; ++i)
                    points[size_t(i)] =
                        PointRecord{xs[size_t(i)], ys[size_t(i)], zs[size_t(i)], 1.0};
                add(mode == 3 ? uint16_t(kImpPolyline) : kImpCurve, points.data(), count);
            } else {
                for (int i = 0; i < count; ++i) {
                    const double x = xs[size_t(i)], y = ys[size_t(i)], z = zs[size_t(i)];
                    // s is half the mark's size: at 10, 20 with s 2, the cross runs from 18 to 22
                    // in y and from 8 to 12 in x.
                    if (mode == 1) {
                        const PointRecord v[2] = {{x, y - s, z, 1.0}, {x, y + s, z, 1.0}};
                        const PointRecord h[2] = {{x - s, y, z, 1.0}, {x + s, y, z, 1.0}};
                        add(kImpPolyline, v, 2);
                        add(kImpPolyline, h, 2);
                    } else {
                        const PointRecord c[5] = {{x, y, z, 1.0},
                                                  {x, y + s, z, 1.0},
                                                  {x, y + s, z, 1.0},
                                                  {x - s, y - s, z, 1.0},
                                                  {x + s, y + s, z, 1.0}};
                        add(kImpCircle, c, 5);
                    }
                }
            }
            if (entitiesCreated != before)
                ShowCount(entitiesCreated);
        }
        // For polylines and curves, 450 points in a row make entities of 200, 200 and 52 points,
        // because the second and third batch start with the last point before them. After an empty
        // line, and for crosses and circles, nothing is carried over.
        if ((mode == 3 || mode == 4) && full && count == kBatch) {
            // The next batch goes on from this one's last point.
            xs[0] = xs[size_t(count - 1)];
            ys[0] = ys[size_t(count - 1)];
            zs[0] = zs[size_t(count - 1)];
            count = 1;
        } else if (read > 0 || !full) {
            count = 0;
        }
    }
    if (progress)
        progress->Destroy();
    if (refused > 0)
        ReportStoreErrorsOverDrawing(*document, document->GetStoreErrorFlags()
                                                    ? document->GetStoreErrorFlags()
                                                    : StoreErrorFlags(kStoreErrorEntities));
    // A cancelled import leaves its points in the drawing: they are drawn, not fitted.
    if (result == 0 && entitiesCreated > 0)
        document->RedrawAllViews();
    return result;
}

// Asks for size and type only while the stored ones are unusable. Returns 0 if the options or the
// file choice are declined or the file cannot be read.
int CTvImport::ImportXyz()
{
    if (!document)
        return 0;
    CTarvApp& app = GetTarvApp();
    if (app.XyzInSize == 0.0 || app.XyzInType < 1 || app.XyzInType > 4) {
        XyzImportOptionsDialog dialog;
        dialog.value = 4.0 / unitFactor;
        XyzOptionsDialogPort* port = GetXyzOptionsDialogPort();
        if (!port || !port->Run(dialog)) {
            app.XyzInSize = 4.0;
            app.XyzInType = XyzImportOptionsDialog::kCurves;
            return 0;
        }
        // The dialog's value is a full size, converted by unitFactor and stored as half of it:
        // with a factor of 1, 4 is kept as 2.
        app.XyzInSize = unitFactor * dialog.value / 2.0;
        switch (dialog.chosenOption) {
        case XyzImportOptionsDialog::kPolylines:
            app.XyzInType = 3;
            break;
        case XyzImportOptionsDialog::kCrosses:
            app.XyzInType = 1;
            break;
        case XyzImportOptionsDialog::kCircles:
            app.XyzInType = 2;
            break;
        default:
            app.XyzInType = 4;
            break;
        }
    }
    FileDialogRequest request;
    request.title = "Import XYZ File";
    request.filters = {{"XYZ Coord Files (*.xyz)", "*.xyz"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "xyz";
    std::string path;
    if (!ChooseImportFile(*document, request, app.TextDir, path))
        return 0;
    // Binary mode keeps the line ends as they are in the file, for NextLine to handle.
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return 0;
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad())
        return 0;
    return ImportXyzBytes(text, path);
}
