// What each command asks of its points, parameter storage and the pane and cursor tables.
#include "commands/CommandPoints.h"
#include "commands/CommandPane.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "macro/MacroPlayback.h"

namespace {

// Answers, for a command id, how many points the command takes, under which id it continues and
// with which end flags, and holds the pane and cursor tables. The grouped rows are flattened once
// into a table sorted by id; a lookup finds the id's row there and then lets the row's rule adjust
// it from the settings or the document. Storing comes before asking: the open pane first writes
// its fields to the settings, so rules that read settings see the stored values. The pane and
// cursor tables are constant data that callers view through spans.
struct SpecGroup {
    // The list does not own its ids. Their backing arrays live as long as kGroups itself, so a
    // SpecGroup must not be built in a function and returned.
    std::initializer_list<uint16_t> ids;
    uint16_t effective;
    // Rows are filled by position, in this order. A 0 under ReferenceMost, PlacementMost or
    // RunnerPoints is only a placeholder that the lookup overwrites; under Fixed it really means
    // no points.
    int16_t most, fewest, interrupt;
    uint16_t endFlags;
    SpecRule rule;
};

using R = SpecRule;

// The rows as the command groups give them; expanded to one row per id below.
const SpecGroup kGroups[] = {
    {{10025, 10026, 10211}, 0, 200, 2, 2, 35, R::Fixed},
    {{10017}, 0, 198, 2, 2, 35, R::Fixed},
    {{10027}, 0, 4, 4, 4, 35, R::Fixed},
    {{10028}, 0, 200, 4, 4, 35, R::Fixed},
    {{10328}, 0, 2, 2, 2, 35, R::Fixed},
    {{10029, 10062, 10079, 10167, 10202, 10203, 10204, 10323}, 0, 2, 2, 2, 7, R::Fixed},
    {{10030, 10068, 10074, 10077, 10078, 10120, 10219}, 0, 3, 2, 2, 7, R::Fixed},
    {{10064}, 0, 3, 2, 2, 7, R::HemisphereMost},
    {{10065, 10067, 10075, 10076, 10159, 10220}, 0, 3, 3, 3, 7, R::Fixed},
    {{10069}, 0, 199, 3, 3, 7, R::Fixed},
    {{10110, 10194, 10209}, 0, 2, 0, 0, 7, R::Fixed},
    {{10113}, 0, 3, 0, 0, 7, R::Fixed},
    {{10114, 10341}, 0, 1, 1, 1, 7, R::Fixed},
    {{10121, 10134, 10135, 10136, 10205}, 0, 4, 3, 3, 7, R::Fixed},
    {{10151, 10152}, 0, 200, 2, 2, 7, R::Fixed},
    {{10160}, 0, 4, 4, 4, 7, R::Fixed},
    {{10161}, 0, 5, 5, 5, 7, R::Fixed},
    {{10063}, 0, 0, 0, 0, 7, R::Fixed},
    {{10168}, 0, 0, 1, 1, 7, R::ReferenceMost},
    {{10043, 10185, 57637}, 0, 0, 0, 0, 1, R::PlacementMost},
    {{10022}, 0, 2, 1, 1, 36, R::SelectMode},
    {{10038, 10039, 10172, 10173, 10174, 10193}, 0, 1, 0, 1, 128, R::Fixed},
    {{10229, 10329}, 0, 1, 0, 1, 128, R::ZoomType},
    {{10342}, 10170, 1, 1, 1, 128, R::Fixed},
    {{6152, 10127, 10176, 10303, 10307, 10308, 10316, 10317, 10326, 10327, 10334, 10338, 10339,
      10343, 10373, 10382},
     0,
     1,
     1,
     1,
     128,
     R::Fixed},
    {{10041, 10080, 10103, 10104, 10108, 10109, 10137, 10155, 10156, 10169, 10175, 10178, 10195,
      10198, 10295, 10296, 10297, 10309, 10310, 10311, 10312, 10313, 10318, 10324, 10325, 10337},
     0,
     2,
     2,
     2,
     128,
     R::Fixed},
    {{10166}, 0, 3, 1, 1, 128, R::Fixed},
    {{10170}, 0, 0, 1, 1, 128, R::ReferenceMost},
    {{10177}, 0, 2, 1, 1, 128, R::Fixed},
    {{10192}, 0, 0, 0, 0, 128, R::Fixed},
    {{10370}, 0, 0, 0, 0, 128, R::RunnerPoints},
    {{10196}, 0, 4, 4, 4, 128, R::Fixed},
    {{10199, 10200, 10201}, 0, 200, 2, 2, 128, R::Fixed},
    {{10302}, 0, 200, 2, 2, 128, R::MarkedSelectOnly},
    {{10314}, 0, 200, 1, 1, 128, R::MarkedSelectOnly},
    {{10208}, 0, 2, 0, 2, 128, R::Fixed},
    {{10223}, 0, 4, 3, 3, 128, R::Fixed},
    {{10305}, 0, 4, 3, 3, 128, R::SliceSelectOnly},
};

// Built on the first call and unchanged afterwards, so row pointers from FindSpecRow stay valid
// while the program runs.
const std::vector<PointSpecRow>& Rows()
{
    static const std::vector<PointSpecRow> rows = [] {
        std::vector<PointSpecRow> out;
        for (const SpecGroup& g : kGroups)
            for (uint16_t id : g.ids)
                out.push_back({id, g.effective, g.most, g.fewest, g.interrupt, g.endFlags, g.rule});
        // The groups are not in id order (10025 comes before 10017), but FindSpecRow's binary
        // search needs them sorted. An id must stand in one group only: the order of two rows with
        // equal ids would be unspecified.
        std::sort(out.begin(), out.end(),
                  [](const PointSpecRow& a, const PointSpecRow& b) { return a.id < b.id; });
        return out;
    }();
    return rows;
}

const PointSpecRow* FindSpecRow(uint16_t id)
{
    const auto& rows = Rows();
    auto it = std::lower_bound(rows.begin(), rows.end(), id,
                               [](const PointSpecRow& r, uint16_t v) { return r.id < v; });
    // lower_bound gives the first row not below the id, which may be a different one: 10018 lands
    // on 10022 and so yields null. The end test must come first, as an id above 57637 has no row
    // to look at.
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

// Commands whose pane the storage step reads (the rest have nothing to store).
const uint16_t kStoredIds[] = {
    10017, 10026, 10030, 10062, 10064, 10065, 10067, 10068, 10074, 10075, 10076, 10077, 10078,
    10079, 10110, 10113, 10114, 10120, 10121, 10134, 10135, 10136, 10151, 10152, 10155, 10156,
    10159, 10160, 10161, 10171, 10172, 10173, 10174, 10175, 10176, 10177, 10178, 10192, 10193,
    10194, 10195, 10196, 10198, 10199, 10200, 10201, 10202, 10204, 10205, 10219, 10220, 10229,
    10302, 10305, 10314, 10317, 10323, 10324, 10325, 10326, 10327, 10329, 10343,
};

// The binary search needs kStoredIds in ascending order; an id inserted out of place can be
// missed, and its pane would then silently not be stored. Having a pane is not enough: 10197 has a
// pane row but is not listed here.
bool HasStorageRow(uint16_t id)
{
    return std::binary_search(std::begin(kStoredIds), std::end(kStoredIds), id);
}

// Searched from the top, so the order is free but the first row for an id wins. Commands may share
// a class and template, as 10062 and 10064 do.
const PaneRow kPanes[] = {
    {10013, "CAbortDlg", 4035},          {10014, "CAbortDlg", 4035},
    {10017, "CArrowPane", 4032},         {10020, "CAbortDlg", 4035},
    {10026, "CCurvePane", 4010},         {10030, "CCirclePane", 4008},
    {10062, "CSpherePane", 4011},        {10064, "CSpherePane", 4011},
    {10065, "CFacetPane", 4076},         {10067, "CFacetPane", 4076},
    {10068, "CArcPane", 4009},           {10074, "CCirclePane", 4008},
    {10075, "CCirclePane", 4008},        {10076, "CArcPane", 4009},
    {10077, "CPolygonPane", 4007},       {10078, "CPolygonPane", 4007},
    {10079, "CWallPane", 4012},          {10110, "CTextPane", 4030},
    {10113, "CTextPane", 4030},          {10114, "CTextPane", 4030},
    {10120, "CDimensionPane", 4031},     {10121, "CDimensionPane", 4031},
    {10134, "CCircularCopyPane", 4028},  {10135, "CCircularCopyPane", 4028},
    {10136, "CSweepCopyPane", 4027},     {10151, "CExtrudePane", 4036},
    {10152, "CExtrudeVaryPane", 4037},   {10155, "CTrimPane", 4044},
    {10156, "CTrimPane", 4044},          {10159, "CRepeat1Pane", 4040},
    {10160, "CRepeat2Pane", 4041},       {10161, "CRepeat3Pane", 4042},
    {10171, "CRotatePane", 4043},        {10178, "CHammerPane", 4056},
    {10192, "CScalePane", 4045},         {10193, "CZoomFactorPane", 4006},
    {10194, "CMirrorPane", 4046},        {10195, "CJoinPane", 4047},
    {10196, "CStretchPane", 4049},       {10197, "CSaveViewDlg", 4050},
    {10198, "CStretchPane", 4049},       {10199, "CConnectPane", 4051},
    {10200, "CConnectPane", 4051},       {10201, "CConnectPane", 4051},
    {10202, "CTangentCirclePane", 4052}, {10204, "CPerpendicularPane", 4054},
    {10205, "CPatchPane", 4053},         {10219, "CArcPane", 4009},
    {10220, "CArcPane", 4009},           {10229, "CZoomFactorPane", 4006},
    {10295, "CAbortDlg", 4035},          {10296, "CAbortDlg", 4035},
    {10297, "CAbortDlg", 4035},          {10302, "CMarkedOnlyPane", 4063},
    {10305, "CMarkedOnlyPane", 4063},    {10314, "CMarkedOnlyPane", 4063},
    {10317, "CKeyframePane", 4067},      {10323, "CVPlanePane", 4069},
    {10324, "CChamferPane", 4070},       {10325, "CFilletPane", 4071},
    {10326, "CFilletCornerPane", 4072},  {10327, "CFilletEdgePane", 4073},
    {10329, "CZoomFactorPane", 4006},    {10343, "CKeyframePane", 4067},
};

using C = CommandCursor;
// Each row covers first to last inclusive, so 10044 to 10049 is six ids and a single id is written
// twice. The ranges ascend without overlapping, and resource is used only with C::Resource, being
// 0 elsewhere.
const CursorRow kCursors[] = {
    {0, 0, C::Arrow, 0},
    {1006, 1006, C::Arrow, 0},
    {1007, 1007, C::SizeWE, 0},
    {1008, 1008, C::SizeNS, 0},
    {6152, 6152, C::Resource, 1005},
    {10012, 10014, C::Arrow, 0},
    {10016, 10016, C::Arrow, 0},
    {10018, 10020, C::Arrow, 0},
    {10038, 10038, C::Resource, 1001},
    {10039, 10039, C::Resource, 1002},
    {10040, 10040, C::Arrow, 0},
    {10041, 10041, C::Resource, 1004},
    {10042, 10042, C::Arrow, 0},
    {10044, 10049, C::Arrow, 0},
    {10051, 10053, C::Arrow, 0},
    {10063, 10063, C::Arrow, 0},
    {10066, 10066, C::Arrow, 0},
    {10080, 10080, C::Resource, 1003},
    {10081, 10085, C::Arrow, 0},
    {10087, 10090, C::Arrow, 0},
    {10106, 10106, C::Arrow, 0},
    {10123, 10124, C::Arrow, 0},
    {10126, 10126, C::Arrow, 0},
    {10133, 10133, C::Arrow, 0},
    {10213, 10213, C::Arrow, 0},
    {10225, 10226, C::Arrow, 0},
    {10229, 10229, C::Resource, 1000},
    {10295, 10297, C::Cross, 0},
    {10298, 10300, C::Arrow, 0},
    {10316, 10317, C::Arrow, 0},
    {10331, 10332, C::Arrow, 0},
    {10338, 10339, C::Resource, 1005},
    {10340, 10340, C::Arrow, 0},
    {10341, 10342, C::Resource, 1004},
    {10343, 10343, C::Arrow, 0},
    {10350, 10350, C::Arrow, 0},
    {10353, 10355, C::Arrow, 0},
    {10359, 10359, C::Arrow, 0},
    {10372, 10372, C::Arrow, 0},
    {57601, 57601, C::Arrow, 0},
    {57607, 57607, C::Arrow, 0},
    {57664, 57664, C::Arrow, 0},
};

} // namespace

std::span<const PointSpecRow> GetPointSpecTable()
{
    return Rows();
}

void GetCommandPointSpec(const CTarvDoc& doc, uint16_t id, uint16_t* outId, int* outCount,
                         int which, uint16_t* outMode)
{
    CTarvApp& app = GetTarvApp();
    // These defaults stand for an id without a row, whichever question is asked.
    uint16_t effective = id;
    int count = 200;
    uint16_t flags = 7;
    if (const PointSpecRow* row = FindSpecRow(id)) {
        // Only the reported id is replaced. 10342 answers as 10170 but keeps the counts 1, 1, 1 of
        // its own row, not the reference-point count of 10170.
        effective = row->effective ? row->effective : id;
        // Local copies, because the rules change them for this call while the table is shared.
        int most = row->most, fewest = row->fewest, interrupt = row->interrupt;
        flags = row->endFlags;
        switch (row->rule) {
        case SpecRule::Fixed:
            break;
        case SpecRule::HemisphereMost:
            // Row 10064 holds 3, 2, 2; with orientation 2 it becomes 2, 2, 2, so exactly two
            // points are taken.
            if (app.HemisphereOrientation == 2)
                most = 2;
            break;
        case SpecRule::ReferenceMost:
            most = doc.GetReferencePoints().count;
            break;
        case SpecRule::PlacementMost:
            most = doc.placementPointCount;
            break;
        case SpecRule::SelectMode:
            // The flags depend on the question here, so flags fetched with SpecFewest or
            // SpecInterrupt (36) do not stand in for those of SpecMost (160).
            flags = which == SpecMost ? 160 : 36;
            break;
        case SpecRule::ZoomType:
            // The setting decides, not the id passed in: 10229 with ZoomType set answers 10329,
            // and 10329 with it clear answers 10229.
            effective = app.ZoomType ? 10329 : 10229;
            break;
        case SpecRule::RunnerPoints:
            most = fewest = interrupt =
                GetRunnerPointsWanted(doc);
            break;
        case SpecRule::MarkedSelectOnly:
            // Only the fewest count drops; the interrupt count stays at 2 for 10302 and 1 for
            // 10314.
            if (doc.HasMarkedEntities() && app.JoinSelectOnly)
                fewest = 0;
            break;
        case SpecRule::SliceSelectOnly:
            // Only the id changes; the counts remain 4, 3, 3 from the row of 10305.
            if (app.JoinSelectOnly)
                effective = 10306;
            break;
        }
        // Any value other than SpecMost and SpecFewest gets the interrupt count. For 10038 the
        // answers are 1, 0 and 1.
        count = which == SpecMost ? most : which == SpecFewest ? fewest : interrupt;
    }
    if (outId)
        *outId = effective;
    if (outCount)
        *outCount = count;
    if (outMode)
        *outMode = flags;
}

int StoreCommandParameters(CTarvDoc& doc, uint16_t id, uint16_t* outId, int* outCount, int which,
                           uint16_t* outMode)
{
    CMainFrame* frame = GetMainFrame();
    // This early 0 leaves the outputs untouched, whereas a 0 from the pane's invalid input below
    // still fills them in. Without a main frame, no exchange is taken to be running.
    if (frame && frame->m_paneExchange)
        return 0;
    CTarvApp& app = GetTarvApp();
    const float unitScale = float(doc.GetUnitsFactor());
    int result = 1;
    const bool selectOnlyRow = id == 10302 || id == 10305 || id == 10314;
    if (selectOnlyRow && !doc.HasMarkedEntities()) {
        // The reset matters beyond the pane: SliceSelectOnly looks at this setting alone, so a
        // leftover value would turn 10305 into 10306 with nothing marked.
        app.JoinSelectOnly = 0; // without marked entities the pane is not read
    } else if (HasStorageRow(id) && doc.commandPane != nullptr) {
        // A command without a pane has nothing to store.
        result = doc.commandPane->StoreToSettings(doc, app, unitScale) ? 1 : 0;
    }
    // The rotation commands become the one for the chosen axis: RotateAxis 2 gives 10174, and 5
    // gives 10177. This follows the storing step so that it reads the axis the settings now hold,
    // and precedes the answer so that the counts belong to the new id. An axis outside 0 to 5
    // leaves the command as it is.
    if (id >= 10171 && id <= 10177 && app.RotateAxis >= 0 && app.RotateAxis <= 5) {
        id = uint16_t(10172 + app.RotateAxis);
        doc.SetRunningCommand(id);
    }
    // Both outputs are needed for an answer; outMode alone gets nothing.
    if (outId && outCount)
        GetCommandPointSpec(doc, id, outId, outCount, which, outMode);
    return result;
}

std::span<const PaneRow> GetPaneTable()
{
    return kPanes;
}

// Null for a command without a pane, such as 10025. The row belongs to the constant table and is
// not to be freed.
const PaneRow* FindPaneRow(uint16_t id)
{
    for (const PaneRow& row : kPanes)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::span<const CursorRow> GetCursorTable()
{
    return kCursors;
}
