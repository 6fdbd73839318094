// CTarvChain: picking the entities of a chain, ordering them end to end and joining them.
#include "modelling/CTarvChain.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "commands/Snaps.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Polygon.h"
#include "modelling/ExpandedPoints.h"

namespace {

// Joins entities whose ends meet into one polyline or face and removes the ones used. Both forms
// of Run collect entity indices into m_picked, and RunPicked flags them as waiting, saves them for
// undo and keeps the first one's record as the template. OrderEntities then grows one chain after
// another from the waiting entities and gives each to BuildChain, which joins the points and adds
// the new entity. The state bits of the entities carry the progress: waiting until put into a
// chain, then consumed once their points are in the result. Consumed entities are removed only at
// the very end.
constexpr uint8_t kWaiting = 0x04;
// Two bits that count only together: a state of 1 alone must not pass as consumed, hence the
// comparisons with the whole mask.
constexpr uint8_t kConsumed = 0x81;
// This value contains the waiting bit (0xFE & 0x04 is 4), so it has to be ruled out by its own
// test.
constexpr uint8_t kDeleted = 0xFE;

bool Meet(const PointRecord& a, const PointRecord& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < CTarvChain::kMeetTolerance;
}

// Compares axis by axis, unlike Meet, which takes the distance. An offset of 0.04 in both x and y
// is a distance of about 0.057, so such points neither meet nor count as apart.
bool Apart(const PointRecord& a, const PointRecord& b)
{
    const double t = CTarvChain::kMeetTolerance;
    return std::fabs(a.x - b.x) > t || std::fabs(a.y - b.y) > t || std::fabs(a.z - b.z) > t;
}

// Used only when the marked entities are collected; picked or listed entities are not held to
// these types.
bool ChainType(uint16_t type)
{
    return type == 1 || type == 4 || type == 11 || type == 12 || type == 16;
}

} // namespace

CTarvChain::CTarvChain(CTarvDoc& doc) : m_doc(doc)
{
    m_entityPoints.reserve(400);
    m_chainPoints.reserve(400);
    m_ordered.reserve(1200);
    m_picked.reserve(1200);
}

CTarvChain::~CTarvChain() = default;

bool CTarvChain::Waiting(int32_t entity) const
{
    const uint8_t state = m_doc.GetEntityFlags(entity);
    return state != kDeleted && (state & kWaiting) && (state & kConsumed) != kConsumed;
}

// Fills the shared m_entityPoints, which the next call overwrites, so callers take out what they
// need first. 0 means the entity gave no points.
int CTarvChain::Expand(int32_t entity)
{
    ExpandEntityPoints(m_doc, entity, m_entityPoints, ActiveViewOf(m_doc));
    return int(m_entityPoints.size());
}

int CTarvChain::Run(uint16_t mode, int count, const PointRecord* points)
{
    // The list bit belongs to the overload that takes indices; together with points it is refused.
    if (mode & kEntityList)
        return 0;
    const bool selection = m_doc.HasMarkedEntities() && GetTarvApp().JoinSelectOnly;
    m_picked.clear();
    if (count <= 0) {
        if (!selection)
            return 0;
        for (int32_t i = 0; i < m_doc.GetEntityCount() && int(m_picked.size()) < kMaxEntities;
             ++i) {
            const uint8_t state = m_doc.GetEntityFlags(i);
            if (state != kDeleted && (state & 1) && ChainType(m_doc.GetEntityType(i)))
                m_picked.push_back(i);
        }
        return RunPicked(uint16_t(mode | kEntityList));
    }
    if (points == nullptr)
        return 0;
    CTarvView* view = ActiveViewOf(m_doc);
    const uint16_t mask = selection ? 0x80D : 0x0D;
    for (int k = 0; k < std::min(count, kMaxEntities); ++k) {
        PointRecord p[3] = {points[k], points[k], points[k]};
        int32_t entity = -1;
        int16_t segment = 0, code = 0;
        // One missed pick ends the run, before any entity has been flagged or saved.
        if (!PickNearestSegment(view, m_doc, p, entity, segment, code, mask, 5.0, nullptr, -1) ||
            entity < 0)
            return 0;
        m_picked.push_back(entity);
    }
    return RunPicked(mode);
}

// A single index out of range refuses the whole list, and a null or empty list gives 0.
int CTarvChain::Run(uint16_t mode, int count, const int32_t* entities)
{
    m_picked.clear();
    for (int k = 0; entities && k < std::min(count, kMaxEntities); ++k) {
        if (entities[k] < 0 || entities[k] >= m_doc.GetEntityCount())
            return 0;
        m_picked.push_back(entities[k]);
    }
    if (m_picked.empty())
        return 0;
    return RunPicked(uint16_t(mode | kEntityList));
}

int CTarvChain::RunPicked(uint16_t mode)
{
    if (m_picked.empty())
        return 0;
    auto clearWaiting = [&] {
        for (int32_t e : m_picked)
            m_doc.SetEntityFlags(e, uint8_t(m_doc.GetEntityFlags(e) & ~kWaiting));
    };
    for (int32_t e : m_picked)
        m_doc.SetEntityFlags(e, uint8_t(m_doc.GetEntityFlags(e) | kWaiting));
    const uint16_t running = m_doc.GetRunningCommand();
    // Under these two commands the run makes no undo copies of its own.
    if (running != 10326 && running != 10327) {
        for (int32_t e : m_picked) {
            // When a copy fails the waiting flags come off again, as a later run would otherwise
            // find them set.
            if (!m_doc.SaveEntityForUndo(e)) {
                clearWaiting();
                return 0;
            }
            m_doc.SetEntityUndoLevel(e, 1);
        }
    }
    // Read now because the entity may be gone after the ordering; the new entities take its
    // colour, layer and other attributes.
    m_doc.GetEntity(m_picked.front(), m_template);
    const bool marked = m_doc.HasMarkedEntities() != 0;
    if (marked)
        DrawReferencePoints(2, m_doc);
    const std::vector<int32_t> picked = m_picked;
    // The list bit has to go: OrderEntities compares the mode with kFaces itself, and 1 | 4 is 5.
    OrderEntities(picked.data(), int(picked.size()), uint16_t(mode & ~kEntityList));
    if (marked) {
        m_doc.RebuildMarkedList();
        if (m_doc.HasMarkedEntities())
            DrawReferencePoints(1, m_doc);
        else
            m_doc.SetReferencePoints(nullptr, 0);
    }
    return 1;
}

// Takes the first waiting entity as the start and adds to either end whatever meets it, in either
// direction. Each round uses up at least the start's waiting flag, so the outer loop ends.
void CTarvChain::OrderEntities(const int32_t* list, int count, uint16_t mode)
{
    for (;;) {
        int32_t start = -1;
        for (int k = 0; k < count && start < 0; ++k)
            if (Waiting(list[k]))
                start = list[k];
        if (start < 0)
            break;
        std::deque<int32_t> chain{start};
        // Cleared before the points are read, so an entity without points is not chosen as the
        // start again and again.
        m_doc.SetEntityFlags(start, uint8_t(m_doc.GetEntityFlags(start) & ~kWaiting));
        if (Expand(start) == 0)
            continue;
        PointRecord head = m_entityPoints.front(), tail = m_entityPoints.back();
        bool attached = true;
        while (attached && int(chain.size()) < kMaxEntities) {
            attached = false;
            for (int k = 0; k < count && int(chain.size()) < kMaxEntities; ++k) {
                const int32_t e = list[k];
                if (!Waiting(e) || Expand(e) == 0)
                    continue;
                const PointRecord first = m_entityPoints.front(), last = m_entityPoints.back();
                // The end that does not touch becomes the new end of the chain, so an entity drawn
                // backwards fits as well.
                if (Meet(first, head)) {
                    chain.push_front(e);
                    head = last;
                } else if (Meet(last, head)) {
                    chain.push_front(e);
                    head = first;
                } else if (Meet(first, tail)) {
                    chain.push_back(e);
                    tail = last;
                } else if (Meet(last, tail)) {
                    chain.push_back(e);
                    tail = first;
                } else {
                    continue;
                }
                m_doc.SetEntityFlags(e, uint8_t(m_doc.GetEntityFlags(e) & ~kWaiting));
                attached = true;
            }
        }
        m_ordered.assign(chain.begin(), chain.end());
        // One closed entity can become a face by itself, while a polyline needs at least two to
        // join.
        if (m_ordered.size() >= 2 || mode == kFaces)
            BuildChain(m_ordered.data(), int(m_ordered.size()), mode);
    }
    for (int k = 0; k < count; ++k)
        m_doc.SetEntityFlags(list[k], uint8_t(m_doc.GetEntityFlags(list[k]) & ~kWaiting));
    // Done once after the last chain, so the indices in the list stay valid while chains are being
    // built.
    m_doc.RemoveFlaggedEntities(kConsumed, 1);
}

// Joins the points, thins them out, checks them and adds the result as a new entity. A failure
// takes back the consumed flags, so the sources are not removed without a replacement.
int CTarvChain::BuildChain(const int32_t* ordered, int count, uint16_t mode)
{
    if (count <= 0 || ordered == nullptr)
        return 0;
    const bool faces = (mode & kFaces) != 0;
    std::deque<PointRecord> r;
    for (int k = 0; k < count; ++k) {
        const int32_t e = ordered[k];
        if ((m_doc.GetEntityFlags(e) & kConsumed) == kConsumed)
            continue;
        const int c = Expand(e);
        // The shared point counts once: 150 points and another 52 would make 201, over the limit
        // of 200. An entity that does not fit is passed over and stays in the drawing.
        if (c == 0 || int(r.size()) + c - 1 > kMaxPoints)
            continue;
        const std::vector<PointRecord>& p = m_entityPoints;
        // The first entity may lie either way round, so the next can meet its front or its back.
        // The new points go in reversed where needed, and without the shared point.
        if (r.empty()) {
            r.assign(p.begin(), p.end());
        } else if (Meet(p.front(), r.back())) {
            r.insert(r.end(), p.begin() + 1, p.end());
        } else if (Meet(p.back(), r.back())) {
            r.insert(r.end(), p.rbegin() + 1, p.rend());
        } else if (Meet(p.back(), r.front())) {
            r.insert(r.begin(), p.begin(), p.end() - 1);
        } else if (Meet(p.front(), r.front())) {
            r.insert(r.begin(), p.rbegin(), p.rend() - 1);
        } else {
            continue;
        }
        m_doc.SetEntityFlags(e, uint8_t(m_doc.GetEntityFlags(e) | kConsumed));
    }
    auto fail = [&] {
        for (int k = 0; k < count; ++k)
            m_doc.SetEntityFlags(ordered[k],
                                 uint8_t(m_doc.GetEntityFlags(ordered[k]) & ~kConsumed));
        return 0;
    };
    m_chainPoints.assign(r.begin(), r.end());
    std::vector<PointRecord>& pts = m_chainPoints;
    if (pts.size() < 2 || (faces && pts.size() < 3))
        return fail();
    if (faces && !IsPolygonPlanar(pts.data(), int(pts.size()), 1))
        return fail();
    // Each point is compared with the last one kept, not with its neighbour, so small steps add
    // up: of x = 0, 0.03 and 0.06 only 0.03 is dropped.
    std::vector<PointRecord> kept{pts.front()};
    for (size_t k = 1; k < pts.size(); ++k)
        if (Apart(pts[k], kept.back()))
            kept.push_back(pts[k]);
    if (kept.size() < 2)
        return fail();
    // A face closes exactly: an end within the tolerance of the start becomes the start, so
    // the store adds no closing point of its own beside it.
    if (faces && Apart(kept.back(), kept.front()))
        kept.push_back(kept.front());
    else if (faces)
        kept.back() = kept.front();
    // Four points with the closing one counted, so a triangle is the smallest face.
    if (faces && kept.size() < 4)
        return fail();
    for (int k = 0; k < count; ++k)
        if ((m_doc.GetEntityFlags(ordered[k]) & kConsumed) == kConsumed)
            DrawOrEraseEntity(m_doc, ordered[k], 1, 1, 0);
    if (!m_doc.AddEntityWithPoints(faces ? 31 : 1, kept.data(), int(kept.size()), std::string()))
        return fail();
    // The new entity is the last in the store; it gets the template's attributes before it is
    // drawn.
    const int32_t added = m_doc.GetEntityCount() - 1;
    EntityRecord rec;
    m_doc.GetEntity(added, rec);
    rec.color = m_template.color;
    rec.group = m_template.group;
    rec.solid = m_template.solid;
    rec.layer = m_template.layer;
    // The template's mark stays, not the run's work bits.
    rec.state = uint8_t(m_template.state & 0x41);
    rec.material = m_template.material;
    rec.smooth = m_template.smooth;
    m_doc.PutEntity(added, rec);
    DrawOrEraseEntity(m_doc, added, 0, 1, 0);
    return 1;
}

// Command 10314 makes faces. The 2 passed otherwise is neither of the named mode bits, so the run
// makes polylines.
int RunChainCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count)
{
    (void)arg;
    CTarvChain chain(doc);
    return chain.Run(id == 10314 ? uint16_t(CTarvChain::kFaces) : uint16_t(2), count, points);
}
