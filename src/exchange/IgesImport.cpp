// The IGES import: matrices, subfigure expansion, the hand-over to the drawing and the command.
#include <cmath>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "exchange/FileAxes.h"
#include "exchange/IgesImport.h"
#include "exchange/ImportCommands.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TextCodec.h"

namespace {

// The longest point list that goes into one polyline or outline; AddIgesItem splits longer
// polylines and thins other lists, with a higher limit of its own for mesh rows.
constexpr int kMaxPolylinePoints = 200;
constexpr long kMaxArrayPlacements = 10000;

// The table is indexed by the IGES number itself, with black at 0 as well as at 1, so 0, negative
// and over-large numbers come out black. Red goes into the lowest byte: number 5 picks 255, 255, 0
// and gives 0x0200FFFF.
uint32_t IgesColor(int number)
{
    static constexpr uint32_t kRgb[9][3] = {{0, 0, 0},     {0, 0, 0},     {255, 0, 0},
                                            {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                            {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    const uint32_t* c = number >= 2 && number <= 8 ? kRgb[number] : kRgb[0];
    return 0x02000000u | c[0] | (c[1] << 8) | (c[2] << 16);
}

// The level is the layer, as the export writes it, so a round trip keeps the layers.
uint8_t IgesLayer(int level)
{
    // A negative level counts by its magnitude, so -3 gives layer 3. Anything above 255 goes to
    // layer 0, because the narrowing cast would otherwise wrap 300 to layer 44.
    const int a = level < 0 ? -level : level;
    return a <= 255 ? uint8_t(a) : 0;
}

bool IsArc(uint16_t t)
{
    return t == kImpCircle || t == 5 || t == kImpEllipseArc;
}

// Reverses the direction of an arc by exchanging its start (point 1) and end (point 2); the centre
// at point 0 stays. Items of other types and two-point circles, which have no end of their own,
// are left as they are.
void SwapEnds(IgesItem& it)
{
    if (IsArc(it.type) && it.points.size() >= 3)
        std::swap(it.points[1], it.points[2]);
}

// Null stands for no matrix, an unresolved pointer or an entry that is no 124, and the callers
// then go on without a transformation. The result points into file.entries, so that vector must
// not grow while it is in use.
const IgesEntry* MatrixOf(const IgesFile& file, const IgesEntry& e)
{
    if (e.MatrixPointer() == 0)
        return nullptr;
    const int i = IgesEntryIndex(file, e.MatrixPointer());
    if (i < 0 || file.entries[size_t(i)].Type() != 124)
        return nullptr;
    return &file.entries[size_t(i)];
}

// Expands subfigures by mutual recursion: an instance works out its placements, and each placement
// copies the definition's members, which may be instances again. Finished copies go to out, paired
// with the index of the top-level instance.
struct Expander {
    IgesFile& file;
    std::vector<std::pair<int, IgesItem>>& out;
    // One flag per definition, set only while that definition is on the current recursion path. A
    // figure can thus be placed many times side by side, but not inside itself.
    std::vector<uint8_t> active;
    int instance = 0; // the top-level instance whose colour and layer the copies take

    void CopyMembers(int k, const Matrix4& m)
    {
        // With A containing B and B containing A, the second entry into A stops here; the rest of
        // the expansion goes on and IgesSummary tells the user.
        if (active[size_t(k)]) {
            file.selfContaining = true;
            return;
        }
        active[size_t(k)] = 1;
        const double diag = m.At(0, 0) * m.At(1, 1) * m.At(2, 2);
        const bool ellipse = std::fabs(m.At(1, 1)) != std::fabs(m.At(2, 2));
        for (const IgesEntry& member : file.entries) {
            // The definition field of a member is a position in file.definitions, not an entry
            // index, and so is k.
            if (member.definition != k || member.skipped || member.consumed)
                continue;
            if (member.Type() == 408 || member.Type() == 412) {
                // The nested instance takes m as its parent placement, while the instance field
                // stays unchanged, so its copies still get the outermost colour and layer.
                ExpandIgesSubfigureInstance(member, m);
                continue;
            }
            for (const IgesItem& item : member.items) {
                // The definition's own items must stay untouched, since the next placement starts
                // from them again.
                IgesItem copy = item;
                for (PointRecord& p : copy.points)
                    TransformIgesPoint(m, p, p);
                if (diag < 0.0)
                    SwapEnds(copy);
                if (copy.type == kImpCircle && copy.points.size() >= 3 && ellipse &&
                    (copy.points[1].x != copy.points[2].x ||
                     copy.points[1].y != copy.points[2].y)) {
                    copy.type = kImpEllipseArc;
                    copy.points.resize(3);
                }
                out.emplace_back(instance, std::move(copy));
            }
        }
        active[size_t(k)] = 0;
    }

    // Expands one instance under a parent placement; nested instances go one level deeper.
    void ExpandIgesSubfigureInstance(const IgesEntry& inst, const Matrix4& parent)
    {
        const int d = IgesEntryIndex(file, inst.P(2));
        if (d < 0 || file.entries[size_t(d)].Type() != 308)
            return;
        int k = -1;
        for (size_t i = 0; i < file.definitions.size(); ++i)
            if (file.definitions[i] == d)
                k = int(i);
        // Only the first 128 definitions are expanded; an instance of a later one adds nothing.
        if (k < 0 || k >= 128)
            return;
        Matrix4 dir;
        MatrixIdentity(dir);
        if (const IgesEntry* mat = MatrixOf(file, inst))
            GetIgesMatrix(*mat, dir);
        auto place = [&](double x, double y, double z, double angle, double scale) {
            // Each placement starts from a fresh copy of the parent, then takes in shift, instance
            // matrix, turn and scale in this order. Matrix products do not commute, so reordering
            // the steps would move the copies.
            Matrix4 m = parent;
            Matrix4 t;
            const double pos[3] = {x, y, z};
            CTvImport::TranslationMatrix(pos, t);
            CTvImport::PostMultiply(m, t);
            CTvImport::PostMultiply(m, dir);
            if (angle != 0.0) {
                CTvImport::RotationZMatrix(angle, t);
                CTvImport::PostMultiply(m, t);
            }
            const double s[3] = {scale, scale, scale};
            CTvImport::ScaleMatrix(s, t);
            CTvImport::PostMultiply(m, t);
            CopyMembers(k, m);
        };
        if (inst.Type() == 408) {
            // A scale of 0 is taken as 1; otherwise the whole copy would collapse into one point.
            place(inst.P(3), inst.P(4), inst.P(5), 0.0, inst.P(6) == 0.0 ? 1.0 : inst.P(6));
            return;
        }
        // A rectangular array: columns along the turned x axis, rows along its y axis.
        const double cols = inst.P(7), rows = inst.P(8);
        // The negated comparisons also reject NaN, and the product is formed in double, so huge
        // counts cannot overflow before the test. 100 by 100 still passes, 101 by 100 is counted
        // as a bad reference and places nothing.
        if (!(cols >= 1.0) || !(rows >= 1.0) || cols * rows > double(kMaxArrayPlacements)) {
            ++file.badReferences;
            return;
        }
        const double scale = inst.P(3) == 0.0 ? 1.0 : inst.P(3);
        const double dx = inst.P(9), dy = inst.P(10), a = inst.P(11);
        const double c = std::cos(a), s = std::sin(a);
        for (long j = 0; j < long(rows); ++j)
            for (long i = 0; i < long(cols); ++i) {
                // The grid offset is turned by the same angle as each copy. With dx 10, dy 5 and a
                // quarter turn, column 1 of row 2 has u = 10 and v = 10 and lands at (-10, 10)
                // from the array's origin.
                const double u = double(i) * dx, v = double(j) * dy;
                place(inst.P(4) + u * c - v * s, inst.P(5) + u * s + v * c, inst.P(6), a, scale);
            }
    }
};

} // namespace

// The twelve values stand row by row from parameter 2, the shift last in each row: row 1, column 3
// is parameter 2 + 4 + 3 = 9. The bottom row keeps its identity values.
void GetIgesMatrix(const IgesEntry& e, Matrix4& m)
{
    MatrixIdentity(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m.At(r, c) = e.P(2 + 4 * r + c);
}

// p and out may be the same point, as the callers here use it, because the input is copied before
// anything is written. Only x, y and z of out change.
void TransformIgesPoint(const Matrix4& m, const PointRecord& p, PointRecord& out)
{
    const double in[3] = {p.x, p.y, p.z};
    double r[3];
    CTvImport::TransformPoint(m, in, r);
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
}

// Changes the items in place, so it must run exactly once, after the conversion has made the items
// and before the subfigures are expanded, as the copies are taken from the transformed items.
void ApplyIgesTransformations(IgesFile& file)
{
    for (IgesEntry& e : file.entries) {
        if (e.skipped || e.Type() == 124 || e.items.empty())
            continue;
        const IgesEntry* mat = MatrixOf(file, e);
        if (!mat)
            continue;
        Matrix4 m;
        GetIgesMatrix(*mat, m);
        // The arc runs counter-clockwise about the matrix's image of its z axis (turned round
        // by a mirroring matrix); the drawing's plane frames decide whether that is backwards.
        const double det = m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
                           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
                           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
        // Mirroring x alone gives determinant -1 and third column (0, 0, 1), hence the normal (0,
        // 0, -1).
        const double s = det < 0.0 ? -1.0 : 1.0;
        const double normal[3] = {s * m.At(0, 2), s * m.At(1, 2), s * m.At(2, 2)};
        const bool flips = FileArcRunsBackwards(normal);
        for (IgesItem& it : e.items) {
            for (PointRecord& p : it.points)
                TransformIgesPoint(m, p, p);
            if (flips)
                SwapEnds(it);
        }
    }
}

void ExpandIgesSubfigures(IgesFile& file, std::vector<std::pair<int, IgesItem>>& out)
{
    Expander ex{file, out, std::vector<uint8_t>(file.definitions.size(), 0)};
    Matrix4 identity;
    MatrixIdentity(identity);
    for (size_t i = 0; i < file.entries.size(); ++i) {
        const IgesEntry& e = file.entries[i];
        // Instances inside a definition are left out here; they are reached through the instance
        // that places their definition.
        if ((e.Type() != 408 && e.Type() != 412) || e.skipped || e.definition >= 0)
            continue;
        ex.instance = int(i);
        ex.ExpandIgesSubfigureInstance(e, identity);
    }
}

namespace {

// Adds one item; long point lists go on in further polylines, each from the last point.
int AddIgesItem(CTvImport& w, IgesItem& it)
{
    // A mesh header has no points and passes its member count instead, so it must be handled
    // before the test for empty point lists.
    if (it.type == kImpMeshHeader)
        return w.AddImportedEntity(it.type, nullptr, it.members, std::string());
    // An item without points counts as success, since a 0 would end the whole import.
    if (it.points.empty())
        return 1;
    // File coordinates become drawing units and axes: the export divides by the unit, so a
    // drawing written and read back keeps its size.
    double unit = w.document ? w.document->GetUnitsFactor() : 1.0;
    if (!(unit > 0.0) || !std::isfinite(unit))
        unit = 1.0;
    const double unitZ = unit * FileDepthSign();
    // The points are scaled in place, so an item may be added only once. The depth sign is the one
    // the export applies to z.
    for (PointRecord& p : it.points) {
        p.x *= unit;
        p.y *= unit;
        p.z *= unitZ;
    }
    if (!it.text.empty())
        GetTarvApp().AppendFontSuffix(it.text);
    const int n = int(it.points.size());
    if (it.type == kImpPolyline && n > kMaxPolylinePoints) {
        // The step is one less than the limit because neighbours share a point: 450 points become
        // 0 to 199, 199 to 398 and 398 to 449. Stopping before the last point avoids a final piece
        // of one point.
        for (int from = 0; from < n - 1; from += kMaxPolylinePoints - 1) {
            const int count = std::min(kMaxPolylinePoints, n - from);
            if (!w.AddImportedEntity(it.type, &it.points[size_t(from)], count, std::string()))
                return 0;
        }
        return 1;
    }
    const int limit = it.type == kImpMeshRow ? 255 : kMaxPolylinePoints;
    if (n > limit) {
        // Outlines and rows are thinned by a stride, keeping the last point.
        std::vector<PointRecord> thin;
        // For 400 outline points the stride is 399 / 199, about 2.005, so index 0 stays first and
        // the last step hits 399. A closed outline therefore stays closed, and rows of equal
        // length are thinned at the same places.
        const double stride = double(n - 1) / double(limit - 1);
        for (int i = 0; i < limit; ++i)
            thin.push_back(it.points[size_t(std::min(n - 1, int(std::lround(i * stride))))]);
        return w.AddImportedEntity(it.type, thin.data(), limit, it.text);
    }
    return w.AddImportedEntity(it.type, it.points.data(), n, it.text);
}

// An empty result means there is nothing to report, and the caller then shows no message.
std::string IgesSummary(const IgesFile& file)
{
    std::string text;
    for (const auto& [type, count] : file.skippedByType)
        text += "\nTyp " + std::to_string(type) + ": " + std::to_string(count);
    if (file.badReferences > 0)
        text += "\nFehlerhafte Verweise oder Anzahlen: " + std::to_string(file.badReferences);
    if (file.membersOverLimit > 0)
        text +=
            "\nElemente von Teilbildern nach dem 128.: " + std::to_string(file.membersOverLimit);
    if (file.selfContaining)
        text += "\nEin Teilbild enth\xE4lt sich selbst und wurde nicht aufgel\xF6st.";
    if (text.empty())
        return text;
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // of the next word is one.
    return "Nicht \xFC"
           "bernommene Eintr\xE4ge:" +
           text;
}

} // namespace

int CTvImport::ImportIgesBytes(std::string_view bytes, const std::string& path)
{
    if (!document)
        return 0;
    IgesFile file;
    if (!ReadIgesFile(bytes, file) || file.entries.empty()) {
        // Told like a file that is no metafile: nothing was imported and nothing changed.
        const std::string name = path.empty() ? std::string() : " " + Utf8ToCp1252(path);
        GetMessageSink().ShowMessage("IGES Import",
                                     "Die Datei" + name + " enth\xE4lt keine IGES-Elemente.",
                                     MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // These three steps depend on their order: conversion fills the items, the matrices move them,
    // and the expansion copies them.
    ConvertIgesEntries(file);
    ApplyIgesTransformations(file);
    std::vector<std::pair<int, IgesItem>> copies;
    ExpandIgesSubfigures(file, copies);
    entitiesCreated = 0;
    int ok = 1;
    // Layer and colour come from the entry passed in, which for a copy is the top-level instance
    // and not the member it was copied from.
    auto addAll = [&](const IgesEntry& e, IgesItem& it) {
        currentLayer = IgesLayer(e.fields[4]);
        currentColor = IgesColor(e.fields[12]);
        return AddIgesItem(*this, it);
    };
    for (IgesEntry& e : file.entries) {
        // Members of definitions reach the drawing only as copies, and the matrices have already
        // done their work.
        if (e.skipped || e.consumed || e.definition >= 0 || e.Type() == 124)
            continue;
        for (IgesItem& it : e.items)
            if (!(ok = addAll(e, it)))
                break;
        if (!ok)
            break;
    }
    for (size_t i = 0; ok && i < copies.size(); ++i)
        ok = addAll(file.entries[size_t(copies[i].first)], copies[i].second);
    // Store errors and the summary are reported even when adding stopped early, so the user learns
    // why the drawing is incomplete.
    const StoreErrorFlags errors = document->GetStoreErrorFlags();
    if (errors != 0)
        ReportStoreErrorsOverDrawing(*document, errors, false);
    const std::string summary = IgesSummary(file);
    if (!summary.empty())
        GetMessageSink().ShowMessage("IGES Import", summary, MB_OK | MB_ICONINFORMATION);
    return ok;
}

int CTvImport::ImportIges()
{
    if (!document)
        return 0;
    FileDialogRequest request;
    request.title = "Import IGES File";
    request.filters = {{"IGES Files (*.igs)", "*.igs"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "igs";
    std::string path;
    // No directory is given or kept.
    std::string directory;
    if (!ChooseImportFile(*document, request, directory, path))
        return 0;
    const std::optional<std::string> bytes = ReadImportFile(path);
    if (!bytes)
        return 0;
    return ImportIgesBytes(*bytes, path);
}

int RunIgesImport(CTarvDoc& doc, uint16_t, uint32_t, PointRecord*, int)
{
    int result = 0;
    {
        // The inner block ends the worker's life before the views are redrawn.
        CTvImport worker(&doc);
        result = worker.ImportIges();
    }
    // The imported entities must be on the screen; the views keep their zoom.
    doc.RedrawAllViews();
    return result;
}
