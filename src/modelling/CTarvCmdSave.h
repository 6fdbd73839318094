// The entity builder object: turns a finished point command's points into entities.
#pragma once

#include <cstdint>
#include <vector>
#include <string>

#include "geometry/PlaneRotation.h"
#include "store/StoreTypes.h"

enum class PointBuilderKind : uint8_t;
class MeshWriter;

class CTarvDoc;
class CTarvView;

// Room of the point array a builder is handed: the level's points and the cursor point.
inline constexpr int kBuilderPointRoom = kLevelPointRoom + 1;

// Built on the caller's stack for one command; owns nothing. Every builder returns 1 when
// the command's entities were added, 0 when it added nothing useful or an addition failed
// (the caller then drops whatever was added). Builders may rewrite and extend the point
// array within kBuilderPointRoom records.
class CTarvCmdSave {
public:
    // The view is the document's active view.
    explicit CTarvCmdSave(CTarvDoc& doc);
    CTarvCmdSave(CTarvDoc& doc, CTarvView* view);

    CTarvDoc& GetDocument() const { return *m_document; }
    CTarvView* GetView() const { return m_view; }

    // Circle, Circle2, Circle3, Arc, Arc3, Arc2 and Arc4.
    int BuildCircleOrArc(uint16_t id, PointRecord* points, int count);

    int BuildBox(PointRecord* points);
    int BuildWall(PointRecord* points);
    int BuildSphere(PointRecord* points);
    int BuildHemisphere(PointRecord* points, int count);
    int BuildCylinder(PointRecord* points, int count);
    int BuildCone(PointRecord* points, int count);
    // Revolves the profile about the axis (axis[0] to axis[1]) in `steps` steps of total / steps:
    // a mesh header, steps + 1 rows and, by cap mode, the caps (-1 the ring of the profile's
    // last points, 1 of its first points, 2 both, 0 none).
    int BuildRoundSolid(const PointRecord* profile, int count, const PointRecord* axis,
                        double total, int steps, int capMode);

    // PolyEdge and PolyCenter.
    int BuildPolygon(uint16_t id, PointRecord* points, int count);
    int BuildCurve(PointRecord* points, int count);
    int BuildBezier4(PointRecord* points, int count);
    int BuildBezier(PointRecord* points, int count);
    int BuildPlane(PointRecord* points, int count);

    // Merge (10043) and SelectLoad (10185): reads the file named by the current text
    // (Text2DText) at one to three insertion points, binary first, else ASCII; SelectLoad makes
    // what it read the selection and the points the drawing's reference points. 0 when the
    // file cannot be opened, else 1 (MergeDrawing.cpp).
    int MergeDrawingFile(uint16_t id, const PointRecord* points, int count);

    // Constructions on picked lines (Constructions.cpp). The compute operations turn the
    // entered points into the new entity's points in place and add nothing, so previews call
    // them on a copy; 0 when a pick or the geometry fails.
    int BuildTangentCircle(uint16_t id, PointRecord* points, int count);
    int BuildPerpendicular(uint16_t id, PointRecord* points, int count);
    int BuildPerpendicularPlane(uint16_t id, PointRecord* points, int count);
    int BuildParallel(uint16_t id, PointRecord* points, int count);
    int ComputeTangentCircle(PointRecord* points, int& count);
    int ComputePerpendicularToLine(PointRecord* points, int count);
    int ComputePerpendicularFromLine(PointRecord* points, int count);
    // The result may hold more points than a command level (a polyline read from a file has
    // up to 255): points grows to hold it. type: the entity type to add.
    int ComputeParallel(std::vector<PointRecord>& points, int& count, uint16_t& type);
    int ComputePerpendicularPlane(PointRecord* points, int& count);
    // Text2D, Text3D and Attribute: the text laid out from the points and added; always 1.
    // points needs room for 5.
    int BuildText(int attribute, std::string text, int count, PointRecord* points);
    // Dimension (10120) and DimAngle: 1, also when nothing could be completed; 0 only when
    // the store refused an addition, with whatever was added given back (TextsAndArrows.cpp).
    int BuildDimension(uint16_t id, PointRecord* points, int count);
    // Arrow: the points, a copy of the tip and the tip moved by the head's length in x.
    int BuildArrow(uint16_t id, const PointRecord* points, int count);
    // SelectSweep (10136) and SelectSpiral (10135): reference point, its new position and the
    // axis (a third point alone: parallel to z). Each marked profile becomes a mesh
    // (Sweeps.cpp). Steps below 1 are refused.
    int BuildCircularExtrusion(PointRecord* points, int count);
    int BuildSpiralExtrusion(PointRecord* points, int count);
    int SweepSelection(const PointRecord* points, int count, int steps, float angle, double rise);
    // Extrude (10151) and ExtrudeVary (10152) along the entered path with the main frame's
    // scale list, which every extrusion leaves all 1.0.
    int BuildExtrusion(uint16_t id, const PointRecord* path, int count);
    // The rows of one profile for path points 1 to count - 1.
    int ExtrudeProfile(MeshWriter& mesh, uint16_t id, const PointRecord* path, int count,
                       const PointRecord* row, int rowCount, double length);

    // SelectCirc (10134) and Repeat1 to Repeat3 (10159 to 10161) (CopyArrays.cpp).
    int BuildCircularCopies(PointRecord* points, int count);
    // One copy of an entity turned by phi about the reference (axis frame coordinates) and
    // placed at the position, raised along the axis.
    int CopyRotated(int32_t entity, const PlaneRotation& axis, const PointRecord& reference,
                    const PointRecord& position, double cosPhi, double sinPhi, double rise);
    int BuildCopyArray(uint16_t id, const PointRecord* points, int count);
    // Copies of the entities first to end - 1 (markedOnly: the marked ones) at F + k (N - F),
    // each moved by that point minus R; a first copy on R is skipped.
    int CopyRange(int32_t first, int32_t end, int markedOnly, const PointRecord& r,
                  const PointRecord& f, const PointRecord& n, int copies);
    int CopyRange2D(int32_t first, int32_t end, int markedOnly, const PointRecord& r,
                    const PointRecord& f, const PointRecord& n1, const PointRecord& n2,
                    int copies1, int copies2);
    int CopyRange3D(int32_t first, int32_t end, int markedOnly, const PointRecord& r,
                    const PointRecord& f, const PointRecord& n1, const PointRecord& n2,
                    const PointRecord& n3, int copies1, int copies2, int copies3);
    static void TranslatePoints(PointRecord* points, int count, const PointRecord& from,
                                const PointRecord& to);

    // Patch (10205) over three or four boundary curves: with flags 4 entities holds count
    // entity indices, otherwise picks holds count pick points (MeshThroughCurves.cpp).
    int MeshThroughCurves(int flags, int count, const PointRecord* picks,
                          const int32_t* entities);
    // Connect, ConnectC and ConnectS (10199 to 10201) through the picked curves; a failure
    // leaves the drawing as it was.
    int ConnectCurves(int count, PointRecord* points, uint16_t id);

private:
    // The template record of texts, dimensions and arrows.
    EntityRecord TextTemplate(uint16_t type, int count, int style) const;
    // One entity with the current settings, layer and material.
    int Add(uint16_t type, const PointRecord* points, int count);
    // Gives the entities from `first` on one solid number new to the drawing.
    void MakeOneSolid(int32_t first);
    // Sphere, hemisphere, cylinder and cone: profile, revolution and one solid number.
    int BuildRevolvedBody(uint16_t id, PointRecord* points, int count);
    // Copies the entities of [first, end) once per pass; those below markedBelow only when
    // marked.
    int CopyRangePasses(int32_t first, int32_t end, int32_t markedBelow, const PointRecord& r,
                        const PointRecord& f, const PointRecord& n, int copies);
    int CopyEntityMoved(int32_t entity, const PointRecord& offset);
    int ConnectCurvesInStore(int count, PointRecord* points, uint16_t id);

    CTarvDoc* m_document;
    CTarvView* m_view;
};

// Runs the builder of a finished point command of that kind; false for the kinds this object
// does not build.
// The Connect commands' worker in the command dispatcher.
int RunConnectCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
bool BuildEntitiesOfKind(PointBuilderKind kind, CTarvDoc& doc, CTarvView* view, uint16_t id,
                         PointRecord* points, int count, int& result);
