// CTarvDoc: the undo and redo sets, the saving of copies before a command, Undo and Redo.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvDoc.h"
#include "modelling/SmallEdits.h"
#include "platform/MessageSink.h"
#include "store/EntityTypes.h"

namespace {

// Remembers what commands change, takes it back and repeats it. Ages tie this together: an
// entity's undoAge is 1 when the last tracked command wrote it, one more for each such command
// since, and -1 when untracked; a copy in undo_ has the age of the command that saved it.
// SaveUndoForCommand copies entities before a change. UndoStep moves entities of age 1 to redo_,
// restores the copies of age 1 and lowers the ages. RedoStep swaps the entities with redoMark 1
// for the copies in redo_. Both check for room before they remove anything.
constexpr uint8_t kTakenOut = 0x08;

bool OwnsRun(const EntityRecord& record)
{
    return EntityTypeHasPoints(record.type) && record.firstPoint >= 0;
}

// Whether a store with these counts can take the needs without reaching a limit.
bool Fits(const CopyNeeds& needs, int64_t entityCount, int64_t maxEntities, int64_t pointCount,
          int64_t maxPoints, const StringTable& strings)
{
    if (entityCount + needs.entities > maxEntities)
        return false;
    // A write that reaches the capacity adds a page, so the last slot of the last page stays.
    if (needs.points > 0 && pointCount + needs.points >= maxPoints)
        return false;
    if (needs.texts > 0) {
        // Conservative: every text could need a fresh id and a heap growth of its own margin.
        if (int64_t(strings.IndexCapacity()) + needs.texts >= kMaxStringIds &&
            needs.texts > kMaxStringIds - 1 - int64_t(strings.IndexCapacity()) +
                              (strings.IndexCapacity() - strings.FreeCursor()))
            return false;
        if (int64_t(strings.FillMark()) + needs.textBytes + 160 + 255 >= kMaxStringHeap)
            return false;
    }
    return true;
}

} // namespace

// ---- copies ----

int CTarvDoc::AppendSetPoints(UndoSet& set, const PointRecord* points, int32_t n)
{
    // One failure blocks the set until its errors are cleared, which happens when copies are
    // dropped or the set is emptied.
    if (set.errors != 0 || n < 0)
        return 0;
    // As in EnsurePointRoom, a write that ends exactly at the capacity adds a page first.
    while (set.pointCount + n >= set.points.Capacity()) {
        PageGrowth growth = set.points.AddPage();
        if (growth == PageGrowth::Full) {
            set.errors |= kStoreErrorPoints;
            return 0;
        }
        if (growth == PageGrowth::NoMemory) {
            set.errors |= kStoreErrorMemory;
            return 0;
        }
    }
    set.points.Write(set.pointCount, n, points);
    set.pointCount += n;
    return 1;
}

int CTarvDoc::AppendCopy(UndoSet& set, const EntityRecord& record, std::string_view text)
{
    if (set.errors != 0)
        return 0;
    if (set.entityCount >= set.entities.Capacity()) {
        PageGrowth growth = set.entities.AddPage();
        if (growth == PageGrowth::Full)
            set.errors |= kStoreErrorEntities;
        if (growth == PageGrowth::NoMemory)
            set.errors |= kStoreErrorMemory;
        if (growth != PageGrowth::Ok)
            return 0;
    }
    EntityRecord copy = record;
    // The id belongs to the drawing's own table and means nothing in the set's, so a text gets a
    // fresh id from set.strings.
    copy.stringId = 0;
    if (EntityTypeHasText(record.type)) {
        // A copy whose text is not kept could never be put back: refuse it instead.
        copy.stringId = set.strings.AddString(text);
        if (copy.stringId == 0)
            return 0;
    }
    set.entities[set.entityCount++] = copy;
    // In the one-byte redoMark 255 stands for untracked. For undo copies SaveCopy then replaces
    // this entry with the full 16-bit age, since an age of 300 would be left here as 44.
    set.priorAges.push_back(record.redoMark == 255 ? int16_t(-1) : int16_t(record.redoMark));
    return 1;
}

// Copies an entity with its points and text into a set. The run goes first because the copy needs
// its new firstPoint, and the two box records travel with it. For undo the copy is stamped with
// age 1, and the entity's former age is kept aside to be given back when the copy returns.
int CTarvDoc::SaveCopy(UndoSet& set, int32_t entity, bool forUndo)
{
    const EntityRecord& record = Entity(entity);
    EntityRecord copy = record;
    int32_t pointsBefore = set.pointCount;
    if (OwnsRun(record)) {
        std::vector<PointRecord> run(record.pointCount + 2);
        GetPoints(record.firstPoint, static_cast<int32_t>(run.size()), run.data());
        if (!AppendSetPoints(set, run.data(), static_cast<int32_t>(run.size())))
            return 0;
        copy.firstPoint = pointsBefore;
    } else {
        copy.firstPoint = -1;
    }
    if (forUndo) {
        copy.redoMark = static_cast<uint8_t>(record.undoAge);
        copy.undoAge = 1;
    }
    std::string_view text = EntityTypeHasText(record.type) ? strings_.Text(record.stringId)
                                                           : std::string_view();
    if (!AppendCopy(set, copy, text)) {
        set.pointCount = pointsBefore; // no unreferenced run stays behind
        return 0;
    }
    if (forUndo)
        set.priorAges.back() = record.undoAge;
    return 1;
}

int CTarvDoc::SaveEntityForUndo(int32_t entity)
{
    // An entity picked twice by one command keeps its first copy: a second would come back
    // beside it.
    if (Entity(entity).undoAge == 1 &&
        std::find(savedThisCommand_.begin(), savedThisCommand_.end(), entity) !=
            savedThisCommand_.end())
        return 1;
    if (SaveCopy(undo_, entity, true)) {
        savedThisCommand_.push_back(entity);
        return 1;
    }
    // Make room by dropping the oldest commands' copies; this command's copies (age 1) stay.
    while (undo_.entityCount > 0 && GetUndoRecordLevel(0) >= 2) {
        // New copies are appended, so index 0 belongs to the oldest command. Each round drops at
        // least one copy and clears the set's error, without which the next try would be refused
        // at once. The loop ends when only copies of age 1 are left.
        DropOldestUndoCopies();
        if (SaveCopy(undo_, entity, true)) {
            savedThisCommand_.push_back(entity);
            return 1;
        }
    }
    return 0;
}

// The copy keeps the entity's undoAge and redoMark as they are, since only undo copies are stamped
// anew.
int CTarvDoc::SaveEntityForRedo(int32_t entity) { return SaveCopy(redo_, entity, false); }

int CTarvDoc::AppendUndoEntity(const EntityRecord& record, std::string_view text)
{
    return AppendCopy(undo_, record, text);
}

int CTarvDoc::AppendRedoEntity(const EntityRecord& record, std::string_view text)
{
    return AppendCopy(redo_, record, text);
}

int CTarvDoc::AppendUndoPoints(const PointRecord* points, int32_t n)
{
    return AppendSetPoints(undo_, points, n);
}

int CTarvDoc::AppendRedoPoints(const PointRecord* points, int32_t n)
{
    return AppendSetPoints(redo_, points, n);
}

int32_t CTarvDoc::AddUndoString(std::string_view text) { return undo_.strings.AddString(text); }

int CTarvDoc::GetUndoString(char* buffer, int32_t id) const
{
    // An id not held gives 0 and leaves buffer untouched.
    if (!undo_.strings.Holds(id))
        return 0;
    undo_.strings.GetString(buffer, id, 0);
    return 1;
}

void CTarvDoc::ClearUndoStrings() { undo_.strings.Clear(); }

void CTarvDoc::ClearRedoStrings() { redo_.strings.Clear(); }

void CTarvDoc::ReadUndoEntity(int32_t index, EntityRecord& record) const
{
    record = undo_.entities[index];
}

void CTarvDoc::ReadRedoEntity(int32_t index, EntityRecord& record) const
{
    record = redo_.entities[index];
}

int16_t CTarvDoc::GetUndoRecordLevel(int32_t index) const
{
    return undo_.entities[index].undoAge;
}

void CTarvDoc::SetUndoRecordLevel(int32_t index, int16_t age)
{
    undo_.entities[index].undoAge = age;
}

// ---- history housekeeping ----

void CTarvDoc::AgeUndoSet(int delta)
{
    savedThisCommand_.clear(); // a new command's copies begin

    // The step is 1 when a command begins, and -1 after an Undo, when the copies of the command
    // before it become age 1.
    for (int32_t i = 0; i < undo_.entityCount; ++i)
        undo_.entities[i].undoAge = static_cast<int16_t>(undo_.entities[i].undoAge + delta);
}

// Ages every tracked entity that is not among the saved ones.
void CTarvDoc::AgeTrackedEntities(const std::vector<uint8_t>* saved)
{
    for (int32_t i = 0; i < entityCount_; ++i) {
        // SaveUndoForCommand has just set the saved entities to 1. Ageing them as well would make
        // them 2, and the next Undo would miss them.
        if (saved != nullptr && (*saved)[i])
            continue;
        EntityRecord& record = Entity(i);
        if (record.undoAge != -1)
            ++record.undoAge;
    }
}

// Drops the copies of the oldest command still held; the entities that only that command
// (or an older one) could take back become untracked, so Undo stops there.
void CTarvDoc::DropOldestUndoCopies()
{
    if (undo_.entityCount == 0)
        return;
    // The highest age marks the oldest command: of copies aged 4, 4, 2 and 1, the two of age 4 go.
    int16_t oldest = 0;
    for (int32_t i = 0; i < undo_.entityCount; ++i)
        oldest = std::max(oldest, undo_.entities[i].undoAge);
    int32_t dropped = 0;
    int32_t freedPoints = 0;
    std::vector<int32_t> texts;
    for (int32_t i = 0; i < undo_.entityCount; ++i) {
        EntityRecord record = undo_.entities[i];
        bool ownsRun = OwnsRun(record);
        if (record.undoAge >= oldest) {
            if (ownsRun)
                freedPoints += record.pointCount + 2;
            if (record.stringId != 0)
                texts.push_back(record.stringId);
            ++dropped;
            continue;
        }
        if (dropped == 0)
            continue;
        // Kept runs slide down by the points freed so far. This works only because the runs lie in
        // the same order as the copies.
        if (ownsRun && freedPoints > 0) {
            undo_.points.MoveDown(record.firstPoint - freedPoints, record.firstPoint,
                                  record.pointCount + 2);
            record.firstPoint -= freedPoints;
        }
        undo_.entities[i - dropped] = record;
        // priorAges runs parallel to the copies by index, so it has to shift with them.
        undo_.priorAges[i - dropped] = undo_.priorAges[i];
    }
    undo_.entityCount -= dropped;
    undo_.pointCount -= freedPoints;
    undo_.priorAges.resize(undo_.entityCount);
    undo_.strings.DeleteStrings(std::move(texts));
    // The set has room again, so the error that makes AppendCopy and AppendSetPoints refuse is
    // lifted.
    undo_.errors = 0;
    for (int32_t i = 0; i < entityCount_; ++i) {
        // An Undo that reached an entity of this age would remove it with no copy left to replace
        // it, and -1 keeps it out of reach.
        if (Entity(i).undoAge >= oldest)
            Entity(i).undoAge = -1;
    }
    // A copy put back after c Undos takes its prior age p, as if written c + p commands ago;
    // when that reaches the dropped commands it must come back untracked, or a later Undo
    // would take it out with nothing to put in its place.
    for (int32_t c = 0; c < undo_.entityCount; ++c) {
        int16_t prior = undo_.priorAges[c];
        // With oldest at 5, a copy of age 2 and prior age 3 reaches 5 and loses its tracking,
        // while one of prior age 2 reaches only 4 and keeps it.
        if (prior != -1 && int32_t(undo_.entities[c].undoAge) + prior >= oldest) {
            undo_.priorAges[c] = -1;
            undo_.entities[c].redoMark = 255;
        }
    }
}

// Only the counts, ages, errors and texts go. The pages stay for the next Undo, unlike in
// DropUndoHistory.
void CTarvDoc::EmptyRedoSet()
{
    redo_.entityCount = 0;
    redo_.pointCount = 0;
    redo_.priorAges.clear();
    redo_.errors = 0;
    ClearRedoStrings();
}

// Removes the copies of one age from the end of the undo set. The walk stops at the first copy of
// another age, so it relies on the newest copies lying last: ages 3, 2, 1, 1 with age 1 keep the
// first two.
void CTarvDoc::TruncateUndoStore(int16_t age)
{
    int32_t keep = undo_.entityCount;
    while (keep > 0 && undo_.entities[keep - 1].undoAge == age)
        --keep;
    if (keep == 0) {
        undo_.entityCount = 0;
        undo_.pointCount = 0;
        undo_.priorAges.clear();
        undo_.strings.Clear();
        undo_.errors = 0;
        return;
    }
    std::vector<int32_t> texts;
    for (int32_t i = keep; i < undo_.entityCount; ++i) {
        const EntityRecord& record = undo_.entities[i];
        if (record.stringId != 0)
            texts.push_back(record.stringId);
        // Lowering the count is enough, because the runs of the last copies are also the last
        // points in the set.
        if (OwnsRun(record))
            undo_.pointCount -= record.pointCount + 2;
    }
    undo_.strings.DeleteStrings(std::move(texts));
    undo_.entityCount = keep;
    undo_.priorAges.resize(keep);
    undo_.errors = 0;
}

// Gives up undo and redo together and cuts both sets back to their first pages. Each entity
// becomes untracked too, since a later Undo would otherwise remove entities whose copies are gone.
void CTarvDoc::DropUndoHistory()
{
    for (int32_t i = 0; i < entityCount_; ++i)
        Entity(i).undoAge = -1;
    for (UndoSet* set : {&undo_, &redo_}) {
        set->entityCount = 0;
        set->pointCount = 0;
        set->priorAges.clear();
        set->priorAges.shrink_to_fit();
        set->strings.Reset();
        set->entities.KeepFirstPage();
        set->points.KeepFirstPage();
        set->errors = 0;
    }
    undoAvailable_ = 0;
    redoAvailable_ = 0;
}

// ---- saving before a command ----

int CTarvDoc::SaveUndoForCommand(uint16_t commandId, const PointRecord* picks, int pickCount)
{
    // One flag per entity, filled in by the command's case below. The ages and copies stay
    // untouched until the choice is made, so a case that returns 0 for a missing pick leaves the
    // earlier history usable.
    std::vector<uint8_t> save(static_cast<size_t>(entityCount_), 0);
    auto pick = [&](int n, int mask, int32_t& entity) {
        return n < pickCount && picks != nullptr &&
               PickNearestSegment(*this, picks[n], mask, entity) && entity >= 0 &&
               entity < entityCount_;
    };
    auto saveWhere = [&](auto test) {
        // This writes every slot and so wipes flags set before it. It has to run before single
        // entities are flagged on top.
        for (int32_t i = 0; i < entityCount_; ++i)
            save[i] = test(Entity(i)) ? 1 : 0;
    };
    auto saveSolid = [&](uint16_t s1, uint16_t s2) {
        saveWhere([&](const EntityRecord& r) {
            // Solid 0 means that an entity belongs to no solid, so it never matches. An s2 of 0
            // means there is only one solid to save.
            return r.solid != 0 && (r.solid == s1 || (s2 != 0 && r.solid == s2));
        });
    };

    switch (commandId) {
    case 10022: case 10111: case 10153: case 10169: case 10170: case 10171: case 10172:
    case 10173: case 10174: case 10175: case 10176: case 10177: case 10188: case 10189:
    case 10190: case 10191: case 10192: case 10193: case 10341: case 10342: case 57634:
    case 57635:
        saveWhere([](const EntityRecord& r) { return (r.state & 1) != 0; });
        break;
    case 10103: case 10104: case 10108: case 10303: {
        // The solid commands pick faces and meshes only (mask 48), so the copy is of the
        // solids the command will change.
        int32_t first = -1;
        if (!pick(0, 48, first))
            return 0;
        uint16_t s1 = Entity(first).solid;
        if (s1 == 0)
            return 0;
        uint16_t s2 = 0;
        if (commandId == 10303) {
            if (!HasMarkedEntities())
                return 0;
        } else {
            int32_t second = -1;
            if (!pick(1, 48, second))
                return 0;
            // The second pick must lie on a solid, and on another one than the first; otherwise
            // the result is 0.
            s2 = Entity(second).solid;
            if (s2 == 0 || s2 == s1)
                return 0;
        }
        saveSolid(s1, s2);
        if (commandId == 10303) // the drilled entities too
            for (int32_t i = 0; i < entityCount_; ++i)
                if ((Entity(i).state & 1) != 0)
                    save[i] = 1;
        break;
    }
    case 10155: case 10156: case 10302: case 10309: case 10314: case 10324: case 10325:
        // No entity is flagged, yet the command still counts as a step: the ages below move on,
        // and earlier commands become one older.
        break;
    case 10178: case 10337: {
        int32_t picked = -1;
        if (!pick(0, commandId == 10337 ? 128 : 32, picked))
            return 0;
        uint16_t solid = Entity(picked).solid;
        if (solid != 0) {
            saveSolid(solid, 0);
        } else {
            save[picked] = 1;
            // A mesh comes back whole: its rows follow the header in the undo set.
            if (Entity(picked).type == 32) {
                // For a mesh header pointCount is the number of rows, so these are picked + 1 to
                // picked + pointCount, cut off at the last entity.
                const int32_t last = std::min<int32_t>(picked + Entity(picked).pointCount,
                                                       entityCount_ - 1);
                for (int32_t m = picked + 1; m <= last; ++m)
                    save[m] = 1;
            }
        }
        undoAvailable_ = 1;
        break;
    }
    case 10195: case 10196: case 10305: case 10306:
        saveWhere([&](const EntityRecord& r) {
            // Entities on hidden layers are left out for all four commands. Beyond that 10306
            // wants the mark, 10195 wants one of five types, and the other two take whatever is
            // visible.
            if (!(GetLayerFlags(r.layer) & kLayerVisible))
                return false;
            if (commandId == 10306 && !(r.state & 1))
                return false;
            if (commandId == 10195)
                return r.type == 1 || r.type == 4 || r.type == 11 || r.type == 12 ||
                       r.type == 24;
            return true;
        });
        break;
    case 10198: case 10312: case 10313:
        std::fill(save.begin(), save.end(), 1);
        break;
    case 10199: case 10200: case 10201: {
        if (pickCount < 2)
            return 0;
        for (int n = 0; n < pickCount; ++n) {
            // For 10200 only the first and the last pick name entities to save. In all three
            // commands a pick that hits nothing is passed over.
            if (commandId == 10200 && n != 0 && n != pickCount - 1)
                continue;
            int32_t picked = -1;
            if (pick(n, 31, picked))
                save[picked] = 1;
        }
        break;
    }
    case 10310: case 10311: {
        if (pickCount < 2)
            return 0;
        auto pickPlane = [&](int n, int mask, int32_t& entity) {
            if (pick(n, mask, entity))
                return true;
            int32_t snapped = -1;
            // A plane snap may stand in for a pick that failed, and only an entity of type 31 is
            // accepted from it. For 10310 this holds for the second pick alone; the first has to
            // be hit directly, with its own mask 13.
            if ((commandId == 10311 || n == 1) && picks != nullptr &&
                SnapToPlane(*this, picks[n], snapped) && snapped >= 0 &&
                snapped < entityCount_ && Entity(snapped).type == 31) {
                entity = snapped;
                return true;
            }
            return false;
        };
        int32_t first = -1;
        int32_t second = -1;
        if (!pickPlane(0, commandId == 10310 ? 13 : 31, first) || !pickPlane(1, 31, second))
            return 0;
        save[first] = 1;
        save[second] = 1;
        break;
    }
    case 10326: case 10327: {
        int32_t picked = -1;
        if (!pick(0, 48, picked))
            return 0;
        // The rounding may change every face touching the picked one's solid, of any solid.
        const uint16_t solid = Entity(picked).solid;
        auto ours = [&](int32_t i) {
            return i == picked || (solid != 0 && Entity(i).solid == solid);
        };
        std::set<std::array<long long, 3>> corners;
        std::vector<PointRecord> pts;
        auto key = [](const PointRecord& p) {
            // Corners are compared on a grid of 0.0001: 1.00001 and 1.00004 both give 10000 and
            // match, while 1.00006 gives 10001 and does not.
            return std::array<long long, 3>{std::llround(p.x * 1e4), std::llround(p.y * 1e4),
                                            std::llround(p.z * 1e4)};
        };
        int n = 0;
        for (int32_t i = 0; i < entityCount_; ++i)
            if (ours(i)) {
                save[i] = 1;
                GetEntityPointList(i, pts, n);
                for (int k = 0; k < n; ++k)
                    corners.insert(key(pts[size_t(k)]));
            }
        std::vector<uint16_t> solids;
        for (int32_t i = 0; i < entityCount_; ++i) {
            // Outside the picked solid only types 31 and 33 are looked at. One shared corner is
            // enough, and the inner loop stops at it.
            if (ours(i) || (Entity(i).type != 31 && Entity(i).type != 33))
                continue;
            GetEntityPointList(i, pts, n);
            for (int k = 0; k < n; ++k)
                if (corners.count(key(pts[size_t(k)])) != 0) {
                    save[i] = 1;
                    // A mesh whose cell is taken out goes whole.
                    int32_t header = -1, lastRow = -1;
                    if (Entity(i).type == 33 && FindMeshOfRow(*this, i, header, lastRow))
                        std::fill(save.begin() + header, save.begin() + lastRow + 1, uint8_t(1));
                    // The number is kept so that the last loop can save the touched solid whole,
                    // not just the face that shares a corner. A 0 may land in the list too, but
                    // that loop passes over entities without a solid.
                    solids.push_back(Entity(i).solid);
                    break;
                }
        }
        for (int32_t i = 0; i < entityCount_; ++i)
            if (Entity(i).solid != 0 &&
                std::find(solids.begin(), solids.end(), Entity(i).solid) != solids.end())
                save[i] = 1;
        break;
    }
    case 10371:
        if (entityCount_ > 0) {
            // Command 10371 concerns the last entity: its whole solid is saved if it has one, else
            // the whole mesh it is a row of, else the entity alone.
            uint16_t solid = Entity(entityCount_ - 1).solid;
            int32_t header = -1, lastRow = -1;
            if (solid != 0)
                saveSolid(solid, 0);
            else if (FindMeshOfRow(*this, entityCount_ - 1, header, lastRow))
                std::fill(save.begin() + header, save.begin() + lastRow + 1, uint8_t(1));
            else
                save[entityCount_ - 1] = 1;
        }
        break;
    case 10382:
        if (editedRectangle_ >= 0 && editedRectangle_ < entityCount_)
            save[editedRectangle_] = 1;
        break;
    default:
        // Commands not listed leave the history alone: no copies are saved and no ages move.
        return 1;
    }

    // Room first: drop the oldest history until this command's copies fit; when they cannot
    // fit at all, give the undo up for this command rather than stop the drawing.
    bool fits = MakeUndoRoom(save);
    auto giveUp = [&] {
        DropUndoHistory();
        return 0;
    };
    if (!fits)
        return giveUp();

    // The copies already held age first, so that age 1 belongs to this command's copies alone.
    AgeUndoSet(1);
    for (int32_t i = 0; i < entityCount_; ++i) {
        if (!save[i])
            continue;
        // The copy has to be taken before undoAge becomes 1 below, because SaveCopy records the
        // former age as the one to return to.
        if (!SaveCopy(undo_, i, true))
            return giveUp();
        Entity(i).undoAge = 1;
    }
    AgeTrackedEntities(&save);
    redoAvailable_ = 0;
    return 1;
}

// ---- putting copies back ----

int CTarvDoc::RestoreFromSet(UndoSet& set, bool undo)
{
    if (set.entityCount == 0)
        return 1;
    bool marked = HasMarkedEntities();
    if (marked)
        ::DrawReferencePoints(2, *this);
    // Entities from n0 on are the restored ones, and a failure cuts the drawing back to n0 and p0.
    int32_t n0 = entityCount_;
    int32_t p0 = pointCount_;
    std::vector<int16_t> ages;
    bool ok = true;
    for (int32_t c = 0; c < set.entityCount && ok; ++c) {
        EntityRecord copy = set.entities[c];
        // Undo takes only the copies of the last command, while Redo takes the whole set.
        if (undo && copy.undoAge != 1)
            continue;
        std::string_view text;
        if (EntityTypeHasText(copy.type)) {
            if (!set.strings.Holds(copy.stringId)) {
                ok = false;
                break;
            }
            text = set.strings.Text(copy.stringId);
        }
        // The saved state may hold marks or the taken-out flag; the entity comes back with
        // neither.
        copy.state = 0;
        if (OwnsRun(copy)) {
            std::vector<PointRecord> run(copy.pointCount + 2);
            set.points.Read(copy.firstPoint, static_cast<int32_t>(run.size()), run.data());
            int32_t first = pointCount_;
            if (!AppendPoints(run.data(), static_cast<int32_t>(run.size()))) {
                ok = false;
                break;
            }
            copy.firstPoint = first;
        } else {
            copy.firstPoint = -1;
        }
        int32_t pointsAfterRun = pointCount_;
        if (!AddEntity(copy, text, 0)) {
            pointCount_ = pointsAfterRun - (OwnsRun(copy) ? copy.pointCount + 2 : 0);
            ok = false;
            break;
        }
        // There is one entry per entity added, so ages[i - n0] below belongs to entity i even when
        // copies of other ages were skipped.
        ages.push_back(set.priorAges[c]);
    }
    if (!ok) {
        // Take back what this restore added, so the caller finds the drawing unchanged.
        std::vector<int32_t> texts;
        for (int32_t i = n0; i < entityCount_; ++i) {
            if (Entity(i).stringId != 0)
                texts.push_back(Entity(i).stringId);
        }
        // The ids are gathered and the texts deleted before entityCount_ is cut, while the added
        // records are still within the count.
        strings_.DeleteStrings(std::move(texts));
        entityCount_ = n0;
        pointCount_ = p0;
        RebuildMarkedList();
        return 0;
    }
    if (entityCount_ > n0) {
        ReassignGroupIds(n0, entityCount_ - 1);
        ReassignSolidIds(n0, entityCount_ - 1);
    }
    RebuildMarkedList();
    if (HasMarkedEntities())
        ::DrawReferencePoints(1, *this);
    else
        referencePoints_.count = 0;
    if (undo) {
        TruncateUndoStore(1);
        // Redo finds what to remove by redoMark 1, so old marks are wiped and only the restored
        // entities receive it. They also take back the age they had before the command, which
        // keeps the earlier Undo steps in line.
        for (int32_t i = 0; i < n0; ++i)
            Entity(i).redoMark = 0;
        for (int32_t i = n0; i < entityCount_; ++i) {
            Entity(i).undoAge = ages[i - n0];
            Entity(i).redoMark = 1;
        }
    } else {
        for (int32_t i = n0; i < entityCount_; ++i) {
            Entity(i).state = 0;
            Entity(i).redoMark = 0;
        }
    }
    return 1;
}

int CTarvDoc::RestoreUndo() { return RestoreFromSet(undo_, true); }

int CTarvDoc::RestoreRedo() { return RestoreFromSet(redo_, false); }

// ---- Undo and Redo ----

bool CTarvDoc::PrepareRestore(const UndoSet& set, bool undo, const std::vector<uint8_t>& leaving)
{
    // Adds up what the restore will bring and compares the drawing's final size with the limits of
    // each store. Because this comes before any removal, a step that is refused leaves the
    // entities as they were.
    CopyNeeds coming;
    for (int32_t c = 0; c < set.entityCount; ++c) {
        const EntityRecord& copy = set.entities[c];
        if (undo && copy.undoAge != 1)
            continue;
        ++coming.entities;
        if (OwnsRun(copy))
            coming.points += copy.pointCount + 2;
        if (EntityTypeHasText(copy.type)) {
            if (!set.strings.Holds(copy.stringId))
                return false; // a copy without its text could not be put back whole
            ++coming.texts;
            coming.textBytes += int64_t(set.strings.Text(copy.stringId).size()) + 1;
        }
    }
    // Nothing comes back, so no room is needed, and even a set error flag does not stop the step.
    if (coming.entities == 0)
        return true;
    if (errorFlags_ != 0)
        return false;
    int64_t finalEntities = entityCount_;
    int64_t finalPoints = pointCount_;
    int64_t freedTexts = 0;
    int64_t freedBytes = 0;
    for (int32_t i = 0; i < entityCount_; ++i) {
        // Leaving entities give up their places before the restore, so they are taken off the
        // total: 100 entities with 3 leaving and 5 coming make 102.
        if (!leaving[i])
            continue;
        const EntityRecord& record = Entity(i);
        --finalEntities;
        if (OwnsRun(record))
            finalPoints -= record.pointCount + 2;
        if (EntityTypeHasText(record.type) && strings_.Holds(record.stringId)) {
            ++freedTexts;
            freedBytes += int64_t(strings_.Text(record.stringId).size()) + 1;
        }
    }
    finalEntities += coming.entities;
    finalPoints += coming.points;
    if (finalEntities > int64_t(kMaxEntityPages) * pageSizes_.entityPage)
        return false;
    if (coming.points > 0 && finalPoints >= int64_t(kMaxPointPages) * pageSizes_.pointPage)
        return false;
    if (coming.texts > 0) {
        int64_t used = 0;
        for (int32_t id = 1; id < strings_.IndexCapacity(); ++id)
            used += strings_.Holds(id) ? 1 : 0;
        // Id 0 stands for no text, so the table offers one id fewer than its capacity. What it can
        // still gain by growing is added in the test below.
        int64_t freeIds = (strings_.IndexCapacity() - 1) - used + freedTexts;
        int64_t growth = kMaxStringIds - strings_.IndexCapacity();
        if (coming.texts > freeIds + growth)
            return false;
        if (int64_t(strings_.FillMark()) - freedBytes + coming.textBytes + 2 * (255 + 160) >=
            kMaxStringHeap)
            return false;
    }
    // The pages the restore will write into, added now: pages are never given back, and a
    // restore that finds its pages cannot stop half-way for want of one.
    while (entities_.Capacity() < finalEntities + 1 && entities_.Capacity() <
                                                           int64_t(kMaxEntityPages) *
                                                               pageSizes_.entityPage) {
        if (entities_.AddPage() != PageGrowth::Ok)
            return false;
    }
    // Equality counts as too small, in keeping with EnsurePointRoom: at a capacity of 100, a final
    // count of 100 calls for another page.
    while (coming.points > 0 && points_.Capacity() <= finalPoints) {
        if (points_.AddPage() != PageGrowth::Ok)
            return false;
    }
    return true;
}

// Counts what the copies need, then drops the oldest commands until they fit or the set is empty.
// A false result means that they do not fit even in an empty set. What is dropped stays dropped
// either way, and the entities tied to it become untracked.
bool CTarvDoc::MakeUndoRoom(const std::vector<uint8_t>& saving)
{
    CopyNeeds needs;
    for (int32_t i = 0; i < entityCount_; ++i) {
        if (!saving[i])
            continue;
        const EntityRecord& record = Entity(i);
        ++needs.entities;
        if (OwnsRun(record))
            needs.points += record.pointCount + 2;
        if (EntityTypeHasText(record.type)) {
            ++needs.texts;
            needs.textBytes += int64_t(strings_.Text(record.stringId).size()) + 1;
        }
    }
    auto fits = [&] {
        return Fits(needs, undo_.entityCount,
                    int64_t(undo_.entities.MaxPages()) * undo_.entities.PageSize(),
                    undo_.pointCount, int64_t(undo_.points.MaxPages()) * undo_.points.PageSize(),
                    undo_.strings);
    };
    while (!fits() && undo_.entityCount > 0)
        DropOldestUndoCopies();
    return fits();
}

// Frees the group and solid numbers of removed entities that no remaining entity uses. It has to
// run after RemoveFlaggedEntities, or the leaving entities would still count as holders. The
// tables have 65536 places, one for each 16-bit number, so a number serves directly as an index.
void CTarvDoc::FreeNumbersNotHeld(const std::vector<uint16_t>& groups,
                                  const std::vector<uint16_t>& solids)
{
    if (groups.empty() && solids.empty())
        return;
    std::vector<uint8_t> heldGroups(65536, 0);
    std::vector<uint8_t> heldSolids(65536, 0);
    for (int32_t i = 0; i < entityCount_; ++i) {
        heldGroups[Entity(i).group] = 1;
        heldSolids[Entity(i).solid] = 1;
    }
    for (uint16_t id : groups) {
        if (id != 0 && !heldGroups[id])
            groupIds_.Free(id);
    }
    for (uint16_t id : solids) {
        if (id != 0 && !heldSolids[id])
            solidIds_.Free(id);
    }
    groupIds_.UpdateInUse();
    solidIds_.UpdateInUse();
}

// Takes back the last tracked command: entities of age 1 go to the redo set and out of the
// drawing, then the copies of age 1 come in. An entity that the command only created has no copy
// and simply goes. The result is 0 when the room check or the restore fails.
int CTarvDoc::UndoStep()
{
    std::vector<uint8_t> leaving(static_cast<size_t>(entityCount_), 0);
    for (int32_t i = 0; i < entityCount_; ++i)
        leaving[i] = Entity(i).undoAge == 1 ? 1 : 0;
    // Nothing is taken out unless what comes back is sure to fit.
    if (!PrepareRestore(undo_, true, leaving)) {
        GetMessageSink().Beep();
        return 0;
    }

    EmptyRedoSet();
    // A flag left over from earlier would make RemoveFlaggedEntities delete an entity that is not
    // part of this step.
    UnmarkEntities(kTakenOut);
    bool redoComplete = true;
    std::vector<uint16_t> groups;
    std::vector<uint16_t> solids;
    for (int32_t i = 0; i < entityCount_; ++i) {
        EntityRecord& record = Entity(i);
        if (record.undoAge == 1) {
            DrawOrEraseEntity(*this, i, 1, 1, 0);
            record.state = kTakenOut;
            // The save comes before the age is lowered, so the redo copy still holds age 1. A
            // single failed save gives up Redo for this step, since a partial one would lose
            // entities.
            if (!SaveEntityForRedo(i))
                redoComplete = false;
            groups.push_back(record.group);
            solids.push_back(record.solid);
        }
        // With one command fewer behind it, each tracked entity steps back: age 3 becomes 2, and
        // untracked ones stay at -1.
        if (record.undoAge != -1)
            --record.undoAge;
        // Only what this Undo puts back may carry the mark Redo takes out; an older mark left
        // when nothing comes back would make Redo remove an entity it never restores.
        record.redoMark = 0;
    }
    RemoveFlaggedEntities(kTakenOut, 1);
    FreeNumbersNotHeld(groups, solids);
    bool restored = true;
    if (undo_.entityCount > 0) {
        int32_t n0 = entityCount_;
        restored = RestoreUndo() != 0;
        if (restored) {
            for (int32_t i = n0; i < entityCount_; ++i)
                DrawOrEraseEntity(*this, i, 0, 1, 0);
        }
    }
    // This must follow the restore, which looks for copies of age 1. Those of age 2 now become 1
    // and are the next for Undo.
    AgeUndoSet(-1);
    RebuildMarkedList();
    // A command that only added entities left no copies, so the ages in the drawing also decide
    // whether another Undo is possible.
    bool anyAged = false;
    for (int32_t i = 0; i < entityCount_ && !anyAged; ++i)
        anyAged = Entity(i).undoAge > 0;
    undoAvailable_ = undo_.entityCount > 0 || anyAged ? 1 : 0;
    if (!redoComplete)
        EmptyRedoSet();
    redoAvailable_ = redoComplete ? 1 : 0;
    return restored ? 1 : 0;
}

// Repeats the command that Undo took back: the entities Undo restored leave, and the copies in the
// redo set return. While the history is kept, the leaving ones are saved to the undo set as for a
// new command, so an Undo can follow.
int CTarvDoc::RedoStep()
{
    // Redo repeats only the last Undo: after any later command the marks and the redo set
    // describe a drawing that no longer exists.
    if (redoAvailable_ == 0)
        return 0;
    std::vector<uint8_t> leaving(static_cast<size_t>(entityCount_), 0);
    for (int32_t i = 0; i < entityCount_; ++i)
        leaving[i] = Entity(i).redoMark == 1 ? 1 : 0;
    if (!PrepareRestore(redo_, false, leaving)) {
        GetMessageSink().Beep();
        return 0;
    }
    // When the copies of the redone command cannot be kept, the history is given up instead.
    bool keepHistory = MakeUndoRoom(leaving);
    if (!keepHistory)
        DropUndoHistory();

    AgeUndoSet(1);
    UnmarkEntities(kTakenOut);
    std::vector<uint16_t> groups;
    std::vector<uint16_t> solids;
    for (int32_t i = 0; i < entityCount_; ++i) {
        EntityRecord& record = Entity(i);
        if (record.redoMark == 1) {
            DrawOrEraseEntity(*this, i, 1, 1, 0);
            record.state = kTakenOut;
            if (keepHistory && !SaveEntityForUndo(i))
                keepHistory = false;
            groups.push_back(record.group);
            solids.push_back(record.solid);
        }
        // This reverses the lowering done by UndoStep: an entity that went from age 3 to 2 is at 3
        // again.
        if (record.undoAge != -1)
            ++record.undoAge;
    }
    RemoveFlaggedEntities(kTakenOut, 1);
    FreeNumbersNotHeld(groups, solids);
    bool restored = true;
    if (redo_.entityCount > 0) {
        int32_t n0 = entityCount_;
        restored = RestoreRedo() != 0;
        if (restored) {
            for (int32_t i = n0; i < entityCount_; ++i)
                DrawOrEraseEntity(*this, i, 0, 1, 0);
        }
    }
    RebuildMarkedList();
    if (!keepHistory) {
        // The put-back entities must not be taken out by an Undo that has nothing to restore.
        DropUndoHistory();
        return restored ? 1 : 0;
    }
    // A finished Redo can be undone but not repeated.
    undoAvailable_ = 1;
    redoAvailable_ = 0;
    return restored ? 1 : 0;
}

int UndoLastCommand(CTarvDoc& doc) { return doc.UndoStep(); }

int RedoLastCommand(CTarvDoc& doc) { return doc.RedoStep(); }
