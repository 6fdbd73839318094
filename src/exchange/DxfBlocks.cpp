// DXF blocks and inserts: block definitions as temporary entities, insert markers and their
// expansion into transformed copies.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "exchange/DxfMessages.h"
#include "platform/MessageSink.h"

namespace {

// An insert met at this depth is left out and the import goes on, whereas running over the budget
// stops the import.
constexpr int kMaxNesting = 30;
// Entities visited by all expansions of one import, twice what the store can hold: beyond it a
// file that inserts blocks into themselves or in endless arrays is stopped.
int64_t ExpansionBudget(const CTarvDoc& doc)
{
    // Widened before doubling, so a limit above half the 32-bit range does not overflow.
    return int64_t(doc.GetEntityLimit()) * 2;
}

// The flag lets ExpandDxfInserts tell a spent budget from a cancel or a refused entity, since all
// of them come back as 0.
struct ExpansionState {
    int64_t visited = 0;
    bool tooMuch = false;
};

// One state serves all levels of the recursion. It outlives an import, so ExpandDxfInserts has to
// reset it before the first marker.
ExpansionState& Expansion()
{
    static ExpansionState state;
    return state;
}

} // namespace

// Registers each definition as the range of entities that ReadDxfEntity appends for it, found by
// taking the entity count before and after. Returns 0 on cancel, a refused number, a failed entity
// or a damaged file.
int ReadDxfBlocks(CTvImport& w)
{
    ReadDxfGroup(w);
    // While this is set, ReadDxfInsert keeps its markers off insertMarkers. Every way out of the
    // function has to clear it, or later inserts would never be expanded.
    w.inBlock = 1;
    // A negative group code ends the loop as well as ENDSEC does; damagedLine then decides the
    // result.
    while (w.groupCode >= 0) {
        if (w.PumpAndCheckCancel()) {
            w.inBlock = 0;
            return 0;
        }
        if (w.groupCode > 0) {
            ReadDxfGroup(w);
            continue;
        }
        if (DxfValueIs(w, "ENDSEC"))
            break;
        if (!DxfValueIs(w, "BLOCK")) {
            ReadDxfGroup(w);
            continue;
        }
        DxfBlock block;
        bool zGiven = false;
        double elevation = 0.0;
        ReadDxfGroup(w);
        while (w.groupCode > 0) {
            const int code = w.groupCode;
            if (code == 2) {
                block.name = w.valueText;
            } else if (code == 10 || code == 20 || code == 30 || code == 38) {
                double v = 0.0;
                if (!DxfNumber(w, v)) {
                    w.inBlock = 0;
                    return 0;
                }
                // Codes 10, 20 and 30 give the indexes 0, 1 and 2 of the base point.
                if (code == 38)
                    elevation = v;
                else
                    block.base[(code - 10) / 10] = v;
                zGiven = zGiven || code == 30;
            } else if (code == 8) {
                SetDxfLayer(w);
            }
            ReadDxfGroup(w);
        }
        // The elevation stands in only after all groups are read, so the order of 30 and 38 in the
        // file does not matter.
        if (!zGiven)
            block.base[2] = elevation;
        block.firstEntity = w.document->GetEntityCount();
        if (!ReadDxfEntity(w)) {
            w.inBlock = 0;
            return 0;
        }
        block.endEntity = w.document->GetEntityCount();
        // A definition that added no entities is not registered, and a lookup of its name fails.
        if (block.endEntity > block.firstEntity) {
            w.blocks.push_back(std::move(block));
            w.ShowCount(long(w.blocks.size()));
        }
        // Past ENDBLK: its groups are passed over above.
        if (w.groupCode == 0)
            ReadDxfGroup(w);
    }
    // Until this is set it stays at -1, from which ExpandDxfInserts concludes that there are no
    // definitions to look up.
    w.firstEntityAfterBlocks = w.document->GetEntityCount();
    w.inBlock = 0;
    SortDxfBlocks(w);
    return w.damagedLine == 0 ? 1 : 0;
}

// Sorts block numbers rather than the blocks, which keep their places. The names "B", "A", "B"
// give the order 1, 0, 2.
void SortDxfBlocks(CTvImport& w)
{
    w.SetStage("Sorting Blocks...");
    w.SetCountLabel("");
    w.blockOrder.resize(w.blocks.size());
    for (size_t i = 0; i < w.blocks.size(); ++i)
        w.blockOrder[i] = int32_t(i);
    // Equal names keep their file order: a lookup finds the first definition.
    std::stable_sort(w.blockOrder.begin(), w.blockOrder.end(), [&](int32_t a, int32_t b) {
        return w.blocks[size_t(a)].name < w.blocks[size_t(b)].name;
    });
}

// Binary search over blockOrder, so SortDxfBlocks must have run after the last block was added.
// Names are compared exactly, including case; -1 means not found.
int FindDxfBlock(CTvImport& w, const std::string& name)
{
    const auto at = std::lower_bound(
        w.blockOrder.begin(), w.blockOrder.end(), name,
        [&](int32_t b, const std::string& key) { return w.blocks[size_t(b)].name < key; });
    // The search yields the first name not less than the key, which may be a different name, hence
    // the second test.
    if (at == w.blockOrder.end() || w.blocks[size_t(*at)].name != name)
        return -1;
    return *at;
}

// Packs the insert into the points of a marker entity: p[0] insertion point, p[1] scale, p[2]
// rotation in radians with column and row spacing, p[3] the value of group 66 with column and row
// counts, p[4] extrusion. ExpandDxfInsert unpacks the same layout, so the two must change
// together.
int ReadDxfInsert(CTvImport& w)
{
    std::string name;
    // Values for groups the file leaves out: scale 1, no turn, and a single column and row.
    PointRecord p[5] = {{0.0, 0.0, 0.0, 1.0},
                        {1.0, 1.0, 1.0, 1.0},
                        {0.0, 0.0, 0.0, 1.0},
                        {0.0, 1.0, 1.0, 1.0},
                        {0.0, 0.0, 1.0, 1.0}};
    bool zGiven = false, extruded = false;
    double ext[3] = {0.0, 0.0, 1.0};
    auto group = [&](int code) {
        if (code == 2) {
            name = w.valueText;
        } else if (code == 8) {
            SetDxfLayer(w);
        } else if (code == 66 || code == 70 || code == 71) {
            // Negative counts are clamped to 0, and an array with 0 columns or rows expands to no
            // copies.
            int v = 0;
            if (!DxfInteger(w, 0, 32767, v))
                return false;
            (code == 66 ? p[3].x : code == 70 ? p[3].y : p[3].z) = v;
        } else if (code == 10 || code == 20 || code == 30 || code == 38 || code == 41 ||
                   code == 42 || code == 43 || code == 44 || code == 45 || code == 50 ||
                   code == 62 || code == 210 || code == 220 || code == 230) {
            double v = 0.0;
            if (!DxfNumber(w, v))
                return false;
            switch (code) {
            case 10:
                p[0].x = v;
                break;
            case 20:
                p[0].y = v;
                break;
            case 30:
                p[0].z = v;
                zGiven = true;
                break;
            case 38:
                w.elevation = v;
                break;
            case 41:
                p[1].x = v;
                break;
            case 42:
                p[1].y = v;
                break;
            case 43:
                p[1].z = v;
                break;
            case 44:
                p[2].y = v;
                break;
            case 45:
                p[2].z = v;
                break;
            case 50:
                // Whole turns are dropped first: 450 degrees becomes 90, stored as about 1.5708.
                p[2].x = std::fmod(v, 360.0) * 3.1415926535898 / 180.0;
                break;
            case 62:
                SetDxfColor(w, v);
                break;
            default:
                // Codes 210, 220 and 230 fill the indexes 0, 1 and 2; it is group 210 that makes
                // the marker carry a fifth point.
                ext[(code - 210) / 10] = v;
                extruded = extruded || code == 210;
                break;
            }
        }
        return true;
    };
    if (!ReadDxfEntityGroups(w, group))
        return 0;
    if (!zGiven)
        p[0].z = w.elevation;
    NormalizeVector(ext, ext);
    p[4] = PointRecord{ext[0], ext[1], ext[2], 1.0};
    // The marker keeps the file's values: the expansion converts them.
    if (!w.AddImportedEntity(kImpInsertMarker, p, extruded ? 5 : 4, name.substr(0, 255)))
        return 0;
    // Markers inside a definition are not listed, because ExpandDxfInsert meets them while walking
    // the block's range. The marker just added is the last entity in the document.
    if (w.inBlock == 0)
        w.insertMarkers.push_back(w.document->GetEntityCount() - 1);
    return 1;
}

namespace {

// An insert of a block the file never defines brings nothing; the user hears of it.
void NoteUndefinedBlock(CTvImport& w, const char* name)
{
    // The count is kept under the block's name, so ten inserts of one missing block make one entry
    // with the value 10.
    ++w.skipped[std::string("INSERT ohne Block \"") + name + "\""];
}

} // namespace

// Expands the markers read outside definitions one after the other; nested ones follow by
// recursion. Returns 0 on cancel, a spent budget or a refused entity, and copies already added
// stay in the document.
int ExpandDxfInserts(CTvImport& w)
{
    // Without a finished block section no name can be resolved, so each marker is only noted as
    // undefined.
    if (w.firstEntityAfterBlocks < 0) {
        char name[256];
        for (const int32_t marker : w.insertMarkers) {
            int length = 255;
            EntityRecord record;
            std::vector<PointRecord> points;
            name[0] = '\0';
            if (marker >= 0 && marker < w.document->GetEntityCount()) {
                w.document->GetEntityWithPoints(marker, record, points, name, &length);
                // The call returns the text length in the variable that held the buffer's room. A
                // length outside 1 to 255 gives an empty name instead of a write past the buffer.
                name[length > 0 && length < 256 ? length : 0] = '\0';
                NoteUndefinedBlock(w, name);
            }
        }
        return 1;
    }
    Expansion() = ExpansionState{};
    Matrix4 identity;
    CTvImport::IdentityMatrix(identity);
    for (const int32_t marker : w.insertMarkers) {
        if (w.PumpAndCheckCancel())
            return 0;
        if (marker < 0 || marker >= w.document->GetEntityCount())
            continue;
        // ExpandDxfInsert takes the current layer as the enclosing one, so it has to be the
        // marker's own layer before the call.
        w.currentLayer = uint8_t(w.document->GetEntityLayer(marker));
        w.nestingDepth = 0;
        if (!ExpandDxfInsert(w, marker, identity)) {
            // Other failures return without a message from here.
            if (Expansion().tooMuch)
                GetMessageSink().ShowMessage(kDxfMessageTitle, DxfMessage(kDxfTooDeepText),
                                             MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    return 1;
}

namespace {

// Decided by the name "0" and not by the layer's number; a layer without a name does not match.
bool LayerIsZero(const CTvImport& w, int layer)
{
    const char* name = w.document->GetLayerName(layer);
    return name && name[0] == '0' && name[1] == '\0';
}

// The kinds whose second and third points ExpandDxfInsert exchanges in a mirrored copy.
bool IsCurveKind(uint16_t type)
{
    return type == kImpCircle || type == 5 || type == kImpEllipseArc;
}

// Determinant of the upper left 3x3 part; the translation plays no role. It is negative when the
// matrix mirrors: scales (-1, 1, 1) give -1, while (-1, -1, 1) is only a half turn and gives 1.
double Determinant3(const Matrix4& m)
{
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

} // namespace

// Adds a transformed copy of the block's entities for each cell of the insert's array and calls
// itself for inserts inside the block. The parent matrix carries the enclosing inserts in drawing
// units. Returns 1 also when the insert is passed over (too deep, unknown block, short marker),
// and 0 to stop the whole expansion.
int ExpandDxfInsert(CTvImport& w, int32_t marker, const Matrix4& parent)
{
    if (w.nestingDepth >= kMaxNesting)
        return 1;
    EntityRecord record;
    std::vector<PointRecord> mp;
    char nameBuffer[256] = {};
    int nameLength = 255;
    w.document->GetEntityWithPoints(marker, record, mp, nameBuffer, &nameLength);
    // Points 0 to 3 are read without further checks below.
    if (mp.size() < 4)
        return 1;
    const int block = FindDxfBlock(w, std::string(nameBuffer));
    if (block < 0) {
        NoteUndefinedBlock(w, nameBuffer);
        return 1;
    }
    const DxfBlock def = w.blocks[size_t(block)];

    // Insert layer and colour become current.
    const uint8_t enclosingLayer = w.currentLayer;
    // Layer and colour are saved here and put back at the end, so an insert does not change how
    // its caller's remaining entities are drawn.
    const uint32_t enclosingColor = w.currentColor;
    if (!LayerIsZero(w, record.layer))
        w.currentLayer = record.layer;
    // Colour 0 inherits from the enclosing insert; a value other than 0 and 0x100 is used as it
    // stands.
    uint32_t insertColor = record.color;
    if (insertColor == 0)
        insertColor = enclosingColor;
    else if (insertColor == 0x100)
        insertColor = w.layerColors[enclosingLayer];
    w.currentColor = insertColor;
    // Kept apart because the entity loop overwrites the current layer with each copy.
    const uint8_t insertLayer = w.currentLayer;

    // N = A T(insertion) Rz S T(-base) in file units.
    Matrix4 n, step;
    // Each factor is multiplied on the right, so the last one acts on a point first. With base
    // (1,0,0), scale 2, a quarter turn and insertion at (10,0,0), the point (3,0,0) goes to
    // (2,0,0), (4,0,0), (0,4,0) and ends at (10,4,0).
    CTvImport::IdentityMatrix(n);
    // A marker of four points has no extrusion of its own and keeps the identity here.
    if (mp.size() >= 5) {
        const double e[3] = {mp[4].x, mp[4].y, mp[4].z};
        CTvImport::ArbitraryAxisMatrix(e, n);
    }
    const double at[3] = {mp[0].x, mp[0].y, mp[0].z};
    CTvImport::TranslationMatrix(at, step);
    CTvImport::PostMultiply(n, step);
    CTvImport::RotationZMatrix(mp[2].x, step);
    CTvImport::PostMultiply(n, step);
    // The array's grid runs along the turned axes of the insert, unscaled, as its senders
    // draw it: a step is turned by A Rz before it moves the copy.
    const Matrix4 turned = n;
    const double scale[3] = {mp[1].x, mp[1].y, mp[1].z};
    CTvImport::ScaleMatrix(scale, step);
    CTvImport::PostMultiply(n, step);
    const double back[3] = {-def.base[0], -def.base[1], -def.base[2]};
    CTvImport::TranslationMatrix(back, step);
    CTvImport::PostMultiply(n, step);
    // The counts travelled as point coordinates, so they are rounded back to whole numbers.
    const int columns = int(std::floor(mp[3].y + 0.5));
    const int rows = int(std::floor(mp[3].z + 0.5));
    // File units to drawing units: C = diag(u, u, u z-sign); instances become C I C^-1.
    const double u = w.unitFactor;
    const double uz = u * w.zSign;
    // Only magnitudes count: scales 1 and -1 mirror an arc but keep it round, 1 and 2 do not.
    const bool stretchesArcs = std::fabs(mp[1].x) != std::fabs(mp[1].y);

    ++w.nestingDepth;
    int result = 1;
    for (int q = 0; q < rows && result; ++q) {
        for (int r = 0; r < columns && result; ++r) {
            Matrix4 inst = n;
            const double gx = r * mp[2].y, gy = q * mp[2].z;
            // Only the translation column moves. Three columns with a spacing of 5 give shifts of
            // 0, 5 and 10 along the turned x axis.
            for (int i = 0; i < 3; ++i)
                inst.At(i, 3) += turned.At(i, 0) * gx + turned.At(i, 1) * gy;
            const double c[3] = {u, u, uz};
            // The block's entities were already converted to drawing units when read, so the
            // matrix has to be converted too. With u = 10 and z-sign -1, a translation of 2 in x
            // becomes 20, the term from x to x stays the same and the one from z to x changes its
            // sign.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    inst.At(i, j) *= c[i] / (j < 3 ? c[j] : 1.0);
            // The parent stands on the left, so a point is placed within this block's insert first
            // and in the enclosing ones after that.
            Matrix4 wm = parent;
            CTvImport::PostMultiply(wm, inst);
            // Taken from the combined matrix, so two mirrored inserts inside each other cancel
            // out.
            const bool mirrored = Determinant3(wm) < 0.0;
            for (int32_t e = def.firstEntity; e < def.endEntity && result; ++e) {
                if (w.PumpAndCheckCancel()) {
                    result = 0;
                    break;
                }
                // Counted before any entity is passed over, so a recursion made up of nothing but
                // markers uses up the budget too.
                if (++Expansion().visited > ExpansionBudget(*w.document)) {
                    Expansion().tooMuch = true;
                    result = 0;
                    break;
                }
                if ((w.document->GetEntityFlags(e) & 0x10) != 0)
                    continue;
                EntityRecord er;
                std::vector<PointRecord> pts;
                char text[256] = {};
                int textLength = 255;
                w.document->GetEntityWithPoints(e, er, pts, text, &textLength);
                if (er.type == kImpInsertMarker) {
                    // An entity copied earlier in this loop may have left its own layer and colour
                    // current; the nested insert must inherit those of this insert.
                    w.currentLayer = insertLayer;
                    w.currentColor = insertColor;
                    if (!ExpandDxfInsert(w, e, wm))
                        result = 0;
                    continue;
                }
                if (er.type == kImpBlockMarker)
                    continue;
                // The layer is settled before the colour, because colour 0x100 is looked up by the
                // layer the copy ends up on.
                w.currentLayer = LayerIsZero(w, er.layer) ? insertLayer : er.layer;
                if (er.color == 0)
                    w.currentColor = insertColor;
                else if (er.color == 0x100)
                    w.currentColor = w.layerColors[w.currentLayer];
                else
                    w.currentColor = er.color;
                uint16_t type = er.type;
                // Mirroring reverses the sense in which an arc runs. Exchanging its start and end
                // keeps the same piece of the curve instead of the rest of it.
                if (IsCurveKind(type) && mirrored && pts.size() >= 3)
                    std::swap(pts[1], pts[2]);
                for (PointRecord& p : pts) {
                    double v[3] = {p.x, p.y, p.z};
                    CTvImport::TransformPoint(wm, v, v);
                    p = PointRecord{v[0], v[1], v[2], p.w};
                }
                // An arc under unequal scales is no longer part of a circle and changes its type.
                // Coinciding end points mean a full circle, which is left as it is.
                if (type == kImpCircle && pts.size() >= 3 && stretchesArcs &&
                    (pts[1].x != pts[2].x || pts[1].y != pts[2].y || pts[1].z != pts[2].z))
                    type = kImpEllipseArc;
                // Elliptic arcs go to the store with three points, so the fourth point of a circle
                // entity is dropped.
                if (type == kImpEllipseArc && pts.size() == 4)
                    pts.resize(3);
                std::string copy(text, size_t(textLength > 0 ? textLength : 0));
                // Text that already contains the character 0x14 is copied unchanged; a second
                // suffix is not added.
                if (!copy.empty() && copy.find('\x14') == std::string::npos)
                    GetTarvApp().AppendFontSuffix(copy);
                // A mesh header has no points of its own: its count is the number of rows that
                // follow, as AddPrism writes it, and must be passed on although pts is empty.
                if (!w.AddImportedEntity(type, pts.empty() ? nullptr : pts.data(),
                                         type == kImpMeshHeader ? er.pointCount : int(pts.size()),
                                         copy))
                    result = 0;
                else if (w.displayCounter > 10) {
                    w.ShowCount(long(w.entitiesCreated));
                    w.displayCounter = 0;
                }
            }
        }
    }
    // Failures inside the loops clear result instead of returning, so depth, layer and colour are
    // restored on those paths as well.
    --w.nestingDepth;
    w.currentLayer = enclosingLayer;
    w.currentColor = enclosingColor;
    return result;
}
