// The entity builder object: its construction, the common output of every builder, circles
// and arcs, and the builders' place in the point-command dispatcher.
#include "modelling/CTarvCmdSave.h"

#include <string>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/Dispatch.h"
#include "display/Conics.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "geometry/Kernel.h"
#include "modelling/CircleCompletion.h"

// Turns the points of a finished command into stored entities. BuildEntitiesOfKind makes a builder
// for one command, picks the method by kind and passes its 1 or 0 back through result. Circles and
// arcs are first completed to four points (centre, start, end, plane point), then added either as
// those four or as a tessellated outline. MakeOneSolid runs after a body's entities are in the
// document, since it numbers what is already there.
CTarvCmdSave::CTarvCmdSave(CTarvDoc& doc) : m_document(&doc), m_view(ActiveViewOf(doc)) {}

CTarvCmdSave::CTarvCmdSave(CTarvDoc& doc, CTarvView* view) : m_document(&doc), m_view(view) {}

int CTarvCmdSave::Add(uint16_t type, const PointRecord* points, int count)
{
    // Only a return of exactly 1 counts as added; any other value becomes 0.
    return m_document->AddEntityWithPoints(type, points, count, std::string()) == 1 ? 1 : 0;
}

// Relies on new entities going to the end of the store: with first = 40 and 46 entities, 40 to 45
// get the number. The caller must note the entity count before adding the body.
void CTarvCmdSave::MakeOneSolid(int32_t first)
{
    CTarvDoc& doc = *m_document;
    const int id = doc.NewSolidId();
    if (id == 0)
        return; // every number is in use: the body stays without one
    for (int32_t e = first; e < doc.GetEntityCount(); ++e)
        doc.SetEntitySolid(e, uint16_t(id));
    doc.UseSolidId(id);
}

// Works in place, so points needs room for four records even when count is 2. The array may
// already be changed when 0 is returned.
int CTarvCmdSave::BuildCircleOrArc(uint16_t id, PointRecord* points, int count)
{
    if (points == nullptr)
        return 0;
    int ok = 0;
    switch (id) {
    case 10030:
        ok = CompleteCircleCentreRadius(points, &count, m_view);
        break;
    case 10074:
        if (count < 2)
            return 0;
        // The two points are ends of a diameter: (0,0) and (10,0) give centre (5,0), and points[1]
        // stays as the radius point, so the radius is 5.
        points[0].x = (points[0].x + points[1].x) / 2.0;
        points[0].y = (points[0].y + points[1].y) / 2.0;
        points[0].z = (points[0].z + points[1].z) / 2.0;
        ok = CompleteCircleCentreRadius(points, &count, m_view);
        break;
    case 10220:
        // The third point gives only the end's direction: centre (0,0), start (5,0) and a pick at
        // (0,9) end the arc at (0,5).
        ok = CompleteArcCentreStartEnd(points, &count);
        break;
    case 10075:
    case 10076:
        ok = CompleteCircleThreePoints(id, points, &count);
        break;
    case 10219:
        // Fails unless the radius is positive and at least half the chord; a chord of 10 needs 5
        // or more.
        ok = CompleteArcStartEndRadius(id, points, &count, GetTarvApp().Arc2Radius);
        break;
    default:
        // ArcAngle is in degrees, the completion takes radians: 90 becomes kPi / 2.
        ok = CompleteArcCentreRadiusAngle(points, &count, GetTarvApp().ArcAngle * kPi / 180.0);
        break;
    }
    if (!ok)
        return 0;
    const CTarvApp& app = GetTarvApp();
    const bool circle = id == 10030 || id == 10074 || id == 10075;
    uint16_t type = 16;
    // The face setting wins over the polyline setting when both are on, and arcs ignore it.
    if (circle && app.CircleAsFace)
        type = 31;
    else if (circle ? app.CircleAsPolyline != 0 : app.ArcType != 0)
        type = 1;
    if (type == 16)
        return Add(16, points, 4);
    // Tessellation works on a copy that can grow, as the caller's array has limited room.
    std::vector<PointRecord> curve(points, points + 4);
    TessellateArc(curve, kArcStepsPerHalfTurn, m_view);
    return Add(type, curve.data(), int(curve.size()));
}

// ---- the point-command dispatcher's builders ----

bool BuildEntitiesOfKind(PointBuilderKind kind, CTarvDoc& doc, CTarvView* view, uint16_t id,
                         PointRecord* p, int n, int& result)
{
    using K = PointBuilderKind;
    CTarvCmdSave save(doc, view);
    switch (kind) {
    case K::BuildCircleOrArc:
        result = save.BuildCircleOrArc(id, p, n);
        return true;
    case K::BuildTangentCircle:
        result = save.BuildTangentCircle(id, p, n);
        return true;
    case K::BuildPerpendicular:
        result = save.BuildPerpendicular(id, p, n);
        return true;
    case K::BuildPerpendicularPlane:
        result = save.BuildPerpendicularPlane(id, p, n);
        return true;
    case K::BuildParallel:
        result = save.BuildParallel(id, p, n);
        return true;
    case K::BuildBox:
        // BuildBox, BuildWall and BuildSphere take no count, so the two points they need are
        // checked here.
        result = n >= 2 ? save.BuildBox(p) : 0;
        return true;
    case K::BuildWall:
        result = n >= 2 ? save.BuildWall(p) : 0;
        return true;
    case K::BuildSphere:
        result = n >= 2 ? save.BuildSphere(p) : 0;
        return true;
    case K::BuildHemisphere:
        result = save.BuildHemisphere(p, n);
        return true;
    case K::BuildCylinder:
        result = save.BuildCylinder(p, n);
        return true;
    case K::BuildCone:
        result = save.BuildCone(p, n);
        return true;
    case K::BuildPolygon:
        result = save.BuildPolygon(id, p, n);
        return true;
    case K::BuildCurve:
        result = save.BuildCurve(p, n);
        return true;
    case K::BuildBezier4:
        result = save.BuildBezier4(p, n);
        return true;
    case K::BuildBezier:
        result = save.BuildBezier(p, n);
        return true;
    case K::BuildPlane:
        result = save.BuildPlane(p, n);
        return true;
    case K::BuildText:
        result = save.BuildText(0, GetTarvApp().Text2DText, n, p);
        return true;
    case K::BuildAttribute:
        result = save.BuildText(1, GetTarvApp().Text2DText, n, p);
        return true;
    case K::BuildDimension:
        result = save.BuildDimension(id, p, n);
        return true;
    case K::BuildArrow:
        result = save.BuildArrow(id, p, n);
        return true;
    case K::BuildCircularExtrusion:
        result = save.BuildCircularExtrusion(p, n);
        return true;
    case K::BuildSpiralExtrusion:
        result = save.BuildSpiralExtrusion(p, n);
        return true;
    case K::BuildExtrusion:
        result = save.BuildExtrusion(id, p, n);
        return true;
    case K::BuildCircularCopies:
        result = save.BuildCircularCopies(p, n);
        return true;
    case K::BuildCopyArray:
        result = save.BuildCopyArray(id, p, n);
        return true;
    case K::MeshThroughCurves:
        // Flags 0 makes p the pick points on the boundary curves; no entity list is passed.
        result = save.MeshThroughCurves(0, n, p, nullptr);
        return true;
    default:
        // result stays untouched for a kind not built here.
        return false;
    }
}
