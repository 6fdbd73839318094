// The fillet worker: chamfers and fillets of two lines or of a plane's corner.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/PlaneRotation.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

class CTarvFillet {
public:
    explicit CTarvFillet(CTarvDoc& doc);
    CTarvFillet(const CTarvFillet&) = delete;
    CTarvFillet& operator=(const CTarvFillet&) = delete;

    // Chamfer (10324) or Fillet (10325) of the entities under the first two points, of the
    // size given. 1 when the drawing was changed; a refusal leaves it as it was.
    int ChamferOrFillet(uint16_t id, const PointRecord* picks, int count, double size);

    // Splits a polyline or curve of n points into points 0 to b-1 and a new entity right
    // behind it with points b-1 to n-1. Nonzero when split; 0 (nothing changed) otherwise.
    int SplitPolylineAt(int32_t entity, int b);

    // A 2-point line along the segment (x1, y1) to (x2, y2) moved by r along its left normal.
    static void OffsetSegment(double x1, double y1, double x2, double y2, double r, double out[4]);

private:
    // Adds the points as an entity of the type with the worker's attribute record.
    int AddFromPoints(uint16_t type, const std::vector<PointRecord>& pts);

    CTarvDoc& m_doc;
    CTarvView* m_view;
    EntityRecord m_attributes;
    PlaneRotation m_plane;
};

// The Fillet rows of the command dispatcher.
int RunFilletCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
