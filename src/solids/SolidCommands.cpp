// The Boolean, interference, drill and cut commands on the solid worker.
#include <cmath>

#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvDoc.h"
#include "platform/MessageSink.h"
#include "solids/CTarvSolid.h"

namespace {
constexpr int kSolidPickMask = 48; // faces and meshes
}

// Solid a is combined with solid b. With numeric set, the x values of the two points are the solid
// numbers themselves; otherwise the first pick gives b, and a comes from the second pick or, for
// the two drills, from the marked entities. The result is 1 once the command has run and 0 when
// the input is refused or the combination fails. Input is checked before any entity is changed.
int CTarvSolid::BooleanCommand(uint16_t id, const PointRecord& first, const PointRecord& second,
                               int numeric)
{
    if (abort)
        return 0;
    // Cleared so that the failure test after CombineSolids, and the one in CutoffCommand, see this
    // run's outcome and not an older one.
    state = 0;
    const bool drill = id == 10303 || id == 10304;
    int16_t a = 0, b = 0;
    std::vector<int32_t> drilled;
    if (numeric) {
        a = int16_t(std::trunc(first.x));
        b = int16_t(std::trunc(second.x));
        if (a == 0 || b == 0 || a == b)
            return 0;
    } else {
        int32_t picked = -1;
        if (!PickNearestSegment(*doc, first, kSolidPickMask, picked) || picked < 0 ||
            picked >= doc->GetEntityCount())
            return 0;
        b = SolidOf(picked);
        if (b == 0)
            return 0;
        if (drill) {
            // Marked entities may come from several solids or be loose. Those of b are passed
            // over, since b cannot be drilled by its own faces.
            for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
                if ((doc->GetEntityFlags(e) & 1) && SolidOf(e) != b)
                    drilled.push_back(e);
            if (drilled.empty())
                return 0;
            a = kSolidDrilled;
        } else {
            int32_t other = -1;
            if (!PickNearestSegment(*doc, second, kSolidPickMask, other) || other < 0 ||
                other >= doc->GetEntityCount())
                return 0;
            a = SolidOf(other);
            if (a == 0 || a == b)
                return 0;
        }
    }
    // 10104 has no case of its own and runs as operation 0.
    switch (id) {
    case 10103:
        operation = 1;
        break;
    case 10108:
        operation = 2;
        break;
    case 10303:
        operation = 3;
        break;
    case 10304:
        operation = -3;
        break;
    default:
        operation = 0;
        break;
    }
    // The interference test only needs hit, so it leaves before anything is erased, combined or
    // renumbered.
    if (id == 10109) {
        int hit = 0;
        IntersectSolids(a, b, 0, true, hit);
        GetMessageSink().ShowMessage("Tarvendix", hit ? "Interference." : "No interference.",
                                     MB_OK);
        return 1;
    }
    // The marked entities become A under the drill's number; a failure gives them back.
    std::vector<uint16_t> drilledSolids;
    // The old numbers are stored in the order of drilled, so one index serves both lists when a
    // failure gives them back.
    for (int32_t e : drilled) {
        drilledSolids.push_back(doc->GetEntitySolid(e));
        doc->SetEntitySolid(e, uint16_t(kSolidDrilled));
        doc->SetEntityFlags(e, uint8_t(doc->GetEntityFlags(e) & ~1));
    }
    for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
        const int16_t s = SolidOf(e);
        if ((s == a || (s == b && id != 10304)) && Editable(e))
            DrawOrEraseEntity(*doc, e, 1, 1, 0);
    }
    CombineSolids(a, b, id == 10303 ? 2 : 0);
    // CombineSolids reports through state. An overflow is undone without a message; the other two
    // failures tell the user.
    if (state == kSolidStoreFull || state == kSolidOverflow || state == kSolidOpenResult) {
        // The engine has put both solids back; the marked entities get theirs again.
        for (size_t i = 0; i < drilled.size(); ++i) {
            doc->SetEntitySolid(drilled[i], drilledSolids[i]);
            doc->SetEntityFlags(drilled[i], uint8_t(doc->GetEntityFlags(drilled[i]) | 1));
        }
        doc->RebuildMarkedList();
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e) {
            const int16_t s = SolidOf(e);
            if ((s == a || s == b) && Editable(e))
                DrawOrEraseEntity(*doc, e, 0, 1, 0);
        }
        if (state == kSolidStoreFull || state == kSolidOpenResult) {
            GetMessageSink().ShowMessage(
                "Tarvendix",
                "Die K\xF6rper konnten nicht verkn\xFCpft werden. Die Zeichnung bleibt "
                "unver\xE4ndert.",
                MB_OK | MB_ICONEXCLAMATION);
            if (state == kSolidStoreFull)
                ReportStoreErrors(doc->GetStoreErrorFlags());
        }
        return 0;
    }
    // A successful drill leaves its tool entities loose and marked again, ready for the next
    // command.
    if (a == kSolidDrilled) {
        // The number -18 lies outside the free-number range: cleared here.
        for (int32_t e = 0; e < doc->GetEntityCount(); ++e)
            if (SolidOf(e) == kSolidDrilled) {
                doc->SetEntitySolid(e, 0);
                doc->SetEntityFlags(e, 1);
            }
        doc->RebuildMarkedList();
    }
    // Only b's number is given up, and only after success; a failed run returned earlier with both
    // numbers still in use.
    doc->FreeSolidId(uint16_t(b), 1);
    return 1;
}

// A new CTarvSolid serves each command, so abort, state and the coordinate sets never carry over
// from one command to the next.
int RunSolidCommand(CTarvDoc& doc, uint16_t id, uint32_t, PointRecord* points, int count)
{
    switch (id) {
    case 10103: case 10104: case 10108: case 10109: case 10303: case 10304: {
        // Stands in for points that were not given: a drill reads only the first pick, so one
        // point is enough for it.
        const PointRecord none{};
        CTarvSolid solid(doc);
        return solid.BooleanCommand(id, count > 0 ? points[0] : none,
                                    count > 1 ? points[1] : none, 0);
    }
    case 10305: case 10306: {
        CTarvSolid solid(doc);
        return solid.SliceCommand(id, points, count);
    }
    case 10307: case 10308: {
        // Checked here because points[0] is read in the call itself; the slice, cut and cut-off
        // commands receive the pointer and count as they are.
        if (count < 1 || points == nullptr)
            return 0;
        CTarvSolid solid(doc);
        return solid.MassPropertiesCommand(id, points[0], count);
    }
    case 10309: {
        CTarvSolid solid(doc);
        return solid.SurfSurfCommand(points, count);
    }
    case 10310: case 10311: {
        CTarvSolid solid(doc);
        return solid.CutPlaneCommand(id, points, count);
    }
    case 10312: case 10313: {
        CTarvSolid solid(doc);
        return solid.CutoffCommand(id, points, count);
    }
    default:
        return 0;
    }
}
