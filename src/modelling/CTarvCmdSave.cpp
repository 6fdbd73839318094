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

CTarvCmdSave::CTarvCmdSave(CTarvDoc& doc) : m_document(&doc), m_view(ActiveViewOf(doc)) {}

CTarvCmdSave::CTarvCmdSave(CTarvDoc& doc, CTarvView* view) : m_document(&doc), m_view(view) {}

int CTarvCmdSave::Add(uint16_t type, const PointRecord* points, int count)
{
    return m_document->AddEntityWithPoints(type, points, count, std::string()) == 1 ? 1 : 0;
}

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
        points[0].x = (points[0].x + points[1].x) / 2.0;
        points[0].y = (points[0].y + points[1].y) / 2.0;
        points[0].z = (points[0].z + points[1].z) / 2.0;
        ok = CompleteCircleCentreRadius(points, &count, m_view);
        break;
    case 10220:
        ok = CompleteArcCentreStartEnd(points, &count);
        break;
    case 10075:
    case 10076:
        ok = CompleteCircleThreePoints(id, points, &count);
        break;
    case 10219:
        ok = CompleteArcStartEndRadius(id, points, &count, GetTarvApp().Arc2Radius);
        break;
    default:
        ok = CompleteArcCentreRadiusAngle(points, &count, GetTarvApp().ArcAngle * kPi / 180.0);
        break;
    }
    if (!ok)
        return 0;
    const CTarvApp& app = GetTarvApp();
    const bool circle = id == 10030 || id == 10074 || id == 10075;
    uint16_t type = 16;
    if (circle && app.CircleAsFace)
        type = 31;
    else if (circle ? app.CircleAsPolyline != 0 : app.ArcType != 0)
        type = 1;
    if (type == 16)
        return Add(16, points, 4);
    std::vector<PointRecord> curve(points, points + 4);
    TessellateArc(curve, kArcStepsPerHalfTurn, m_view);
    return Add(type, curve.data(), int(curve.size()));
}

// ---- the dispatcher's table ----

namespace {

// Each builds the object on its stack for the one call.
int CircleOrArc(CTarvDoc& doc, CTarvView* view, uint16_t id, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildCircleOrArc(id, p, n);
}

int Box(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return n >= 2 ? CTarvCmdSave(doc, view).BuildBox(p) : 0;
}

int Wall(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return n >= 2 ? CTarvCmdSave(doc, view).BuildWall(p) : 0;
}

int Sphere(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return n >= 2 ? CTarvCmdSave(doc, view).BuildSphere(p) : 0;
}

int Hemisphere(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildHemisphere(p, n);
}

int Cylinder(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildCylinder(p, n);
}

int Cone(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildCone(p, n);
}

int Polygon(CTarvDoc& doc, CTarvView* view, uint16_t id, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildPolygon(id, p, n);
}

int Curve(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildCurve(p, n);
}

int Bezier4(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildBezier4(p, n);
}

int Bezier(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildBezier(p, n);
}

int Plane(CTarvDoc& doc, CTarvView* view, uint16_t, PointRecord* p, int n)
{
    return CTarvCmdSave(doc, view).BuildPlane(p, n);
}

} // namespace

void InstallEntityBuilders()
{
    using K = PointBuilderKind;
    SetPointBuilder(K::BuildCircleOrArc, &CircleOrArc);
    SetPointBuilder(K::BuildBox, &Box);
    SetPointBuilder(K::BuildWall, &Wall);
    SetPointBuilder(K::BuildSphere, &Sphere);
    SetPointBuilder(K::BuildHemisphere, &Hemisphere);
    SetPointBuilder(K::BuildCylinder, &Cylinder);
    SetPointBuilder(K::BuildCone, &Cone);
    SetPointBuilder(K::BuildPolygon, &Polygon);
    SetPointBuilder(K::BuildCurve, &Curve);
    SetPointBuilder(K::BuildBezier4, &Bezier4);
    SetPointBuilder(K::BuildBezier, &Bezier);
    SetPointBuilder(K::BuildPlane, &Plane);
}
