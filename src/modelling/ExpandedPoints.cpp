// The expansion of an entity's points that the constructions and the chains share.
#include "modelling/ExpandedPoints.h"

#include "display/Conics.h"
#include "display/Tessellation.h"
#include "doc/CTarvDoc.h"

// Reads one entity's stored points into out and replaces them in place by the points of the
// expanded shape where the type calls for it; an index out of range gives 0 and an empty list.
uint16_t ExpandEntityPoints(const CTarvDoc& doc, int32_t entity, std::vector<PointRecord>& out,
                            const CTarvView* view)
{
    out.clear();
    if (entity < 0 || entity >= doc.GetEntityCount())
        return 0;
    EntityRecord r;
    doc.GetEntityWithPoints(entity, r, out);
    // Keeps stray points beyond pointCount out of the tessellation.
    out.resize(std::min<size_t>(out.size(), r.pointCount));
    if (out.empty())
        return 0;
    switch (r.type) {
    case 4:
        TessellateCurve(out, nullptr);
        break;
    case 11:
        TessellateBezier(view, out);
        break;
    case 12:
        TessellateBCurve(view, out);
        break;
    case 16:
        TessellateArc(out, kArcStepsPerHalfTurn);
        break;
    default:
        break;
    }
    return r.type;
}
