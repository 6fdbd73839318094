// The edit executor: move, copy, mirror, scale and rotate the marked entities, selection by
// point and by window, groups and solids, select all, delete and copy.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/PlaneRotation.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
struct ReferencePoints;

// The similarity (or mirror) transform of TransformPoints: p' = P0 + out of the target plane
// (turned about z (in the reference plane (mirrored (S (p - R0))))).
struct EditTransform {
    PointRecord p0{};
    PointRecord r0{};
    double sx = 1.0, sy = 1.0, sz = 1.0;
    double sinA = 0.0, cosA = 1.0;
    PlaneRotation target;
    PlaneRotation reference;
    int mirrorMode = -1; // 0 X, 1 Y, 2 Z, 3 in the mirror plane, -1 none
    PlaneRotation mirror;
};

class CTarvCmdExec {
public:
    explicit CTarvCmdExec(CTarvDoc& doc);

    // ---- move, copy, mirror, scale, rotate ----
    int OnSelectMove(uint16_t id, const PointRecord* points, int count);
    int OnSelectScale(uint16_t id, const PointRecord* points, int count);
    int OnRotate(const PointRecord* points, int count);
    int OnSelectCopy(uint16_t id, const PointRecord* points, int count);
    int MoveSelection(const PointRecord& from, const PointRecord& to);
    int TransformSelection(uint16_t id, const PointRecord* target, int count);
    int CopyByVector(const PointRecord& from, const PointRecord& to);
    int CopyTransformed(uint16_t id, const PointRecord* target, int count);
    // entity >= 0: its own points are read into points (room for 255 and the box) and count
    // set; -1 transforms the given points. Circles, arcs and arc arrows keep their direction.
    void TransformPoints(int32_t entity, PointRecord* points, int& count, const EditTransform& t);
    void ScaleMirrorRotatePoints(PointRecord* points, int count, const PointRecord& r0, double sx,
                                 double sy, double sz, double sinA, double cosA,
                                 const PlaneRotation& reference, int mirrorMode);
    // axis 0 X, 1 Y, 2 Z (also inside a plane); any other value leaves the points.
    void RotatePointsAboutAxis(PointRecord* points, int count, const PointRecord& centre,
                               double sinA, double cosA, int axis);
    // Rotates one entity's points (in the plane when given) and writes them back with its box.
    void RotateEntity(int32_t entity, const PointRecord& centre, double sinA, double cosA,
                      const PlaneRotation* plane, int axis);

    // ---- selection ----
    int OnPointSelect(uint32_t arg);
    int OnDragSelect(const PointRecord* points, int count, uint32_t arg);
    void SelectInRectangle(CTarvView& view, const PointRecord* points, int count, uint32_t arg);
    // mark 0 or 1; extra: state bits besides the mark, -1 chooses 0x40 for group or solid.
    void SelectEntity(CTarvView* view, int32_t entity, int mark, int extra);
    // The polyline the screen tests use; temporary parts (mesh cells, dimension parts) are
    // appended to the store and the caller gives them back. The number of outlines.
    int GetEntityOutline(int32_t entity, std::vector<PointRecord>& out, int& count);
    // rect: minimum x, minimum y, maximum x, maximum y in client coordinates.
    int EntityCrossesRectangle(CTarvView& view, int32_t entity, const double rect[4],
                               std::vector<PointRecord>& work);
    static int SegmentCrossesRectangle(const double p0[2], const double p1[2],
                                       const double rect[4]);
    void GetEntityScreenExtents(CTarvView& view, int32_t entity, double box[4]);
    void GetGroupScreenExtents(CTarvView& view, int32_t entity, double box[4]);
    void GetSolidScreenExtents(CTarvView& view, int32_t entity, double box[4]);
    void GetMeshScreenExtents(CTarvView& view, int32_t header, double box[4]);
    void GetMeshExtents(int32_t header, PointRecord& min, PointRecord& max);
    void GetGroupExtents(int32_t entity, PointRecord& min, PointRecord& max);
    void GetSolidExtents(int32_t entity, PointRecord& min, PointRecord& max);

    // ---- groups and solids ----
    void OnGroupDef();
    void OnGroupExplode();
    void OnSolidDef();
    void OnSolidExplode();

    // ---- select all, delete, copy ----
    void OnSelectAll();
    void DeleteSelection();
    int OnEditCopy();

    // ---- join, stretch, section delete, trim and hammer ----
    int OnJoin(const PointRecord* points, int count);
    int OnStretch(const PointRecord* points, int count);
    int OnSecDel(const PointRecord* points, int count);
    int OnTrim(uint16_t id, const PointRecord* points, int count);
    int OnHammer(const PointRecord* points, int count);
    // Makes the segment its own entity (the index becomes the new one); the polyline gets
    // state 0x81 for the caller to remove. 0 when the store refused a piece (nothing changed).
    int SplitLine(int32_t& entity, int segment);
    // Segment ends in world coordinates; reference points and results in the arc's plane
    // (ArcPlaneOf). The crossing nearer the references comes first. 0: none.
    int IntersectLineArc(const PointRecord& a, const PointRecord& b, int32_t arc, double& x0,
                         double& y0, double& x1, double& y1);
    // Reference points and results in the plane of arc a. 0: the circles do not cross.
    int IntersectArcs(int32_t a, int32_t b, double& x0, double& y0, double& x1, double& y1);
    // The plane of a circle or arc and its height there; 0 for other entities or no plane.
    static int ArcPlaneOf(const CTarvDoc& doc, int32_t arc, PlaneRotation& rotation, double& z);
    // ---- drawing unit and the small edit commands (SmallEdits.cpp, PointMoveCommand.cpp) ----
    int16_t OnUnit(const PointRecord* points, int count);
    void DeleteLastEntity();
    void OnEditExtrusionScales();
    int OnLineDistance(const PointRecord* points, int count);
    int OnPointMove(const PointRecord* points, int count);
    int OnMoveRectangleHandle(const PointRecord* points, int count);
    int OnSameAs(const PointRecord* points, int count, uint16_t id);

private:
    void ReferenceTriangle(PointRecord r[3], bool asSingle) const;
    void TargetTriangle(const PointRecord r[3], const PointRecord* points, int count,
                        PointRecord p[3]) const;
    EditTransform BuildTransform(uint16_t id, const PointRecord r[3], const PointRecord p[3]) const;
    void EraseMarked();
    void DrawMarked();
    int CopyOne(int32_t entity, const PointRecord* points, int count);
    // Copies every marked entity; fill puts an entity's points into m_work (sized for them) and
    // gives their number. The copies' groups and solids are numbered anew.
    int CopyMarked(const std::function<int(int32_t, const EntityRecord&)>& fill);
    void ExtendScreenBox(CTarvView& view, const PointRecord* points, int count, double box[4]);
    void MembersScreenExtents(CTarvView& view, int32_t entity, bool byGroup, double box[4]);
    void MembersExtents(int32_t entity, bool byGroup, PointRecord& min, PointRecord& max);
    std::vector<int32_t> MarkedEntities() const;
    void DefineNumber(bool solids);
    void ExplodeNumber(bool solids);

    // Two segments of one polyline each become an entity of their own, the other segments
    // stay in pieces; 0 when the store refused a piece (nothing changed).
    int SplitLineTwice(int32_t entity, int segmentA, int segmentB, int32_t& a, int32_t& b);
    int AddPiece(const EntityRecord& from, const PointRecord* points, int n);
    void TrimLineAt(int32_t entity, const PointRecord& cut, const PointRecord& pick);
    void TrimArcAt(int32_t entity, const PointRecord& cut, const PointRecord& pick);

    CTarvDoc& m_doc;
    const ReferencePoints& m_refs;
    // One work area for an entity's points (up to 255 and the box), reused per entity.
    std::vector<PointRecord> m_work;
};

// The workers the command dispatcher runs for selection, placement and the edit commands.
int RunSelectionCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
int RunPlacementCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
int RunEditCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
// The point step of SelectCopy, SelectCopy2, SelectMirror and DragCopy.
int BuildSelectCopy(CTarvDoc& doc, CTarvView* view, uint16_t id, PointRecord* points, int count);
