// The entity builder object: turns a finished point command's points into entities.
#pragma once

#include <cstdint>
#include <vector>

#include "store/StoreTypes.h"

enum class PointBuilderKind : uint8_t;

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

private:
    // One entity with the current settings, layer and material.
    int Add(uint16_t type, const PointRecord* points, int count);
    // Gives the entities from `first` on one solid number new to the drawing.
    void MakeOneSolid(int32_t first);
    // Sphere, hemisphere, cylinder and cone: profile, revolution and one solid number.
    int BuildRevolvedBody(uint16_t id, PointRecord* points, int count);

    CTarvDoc* m_document;
    CTarvView* m_view;
};

// Runs the builder of a finished point command of that kind; false for the kinds this object
// does not build.
bool BuildEntitiesOfKind(PointBuilderKind kind, CTarvDoc& doc, CTarvView* view, uint16_t id,
                         PointRecord* points, int count, int& result);
