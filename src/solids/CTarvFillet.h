// The fillet worker: chamfers and fillets of two lines or of a plane's corner.
#pragma once

#include <cstdint>
#include <functional>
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

    // FilletCorner (10326) and FilletEdge (10327) at the first point: 1 when the solid's
    // corner or edge was rounded; a refusal or failure leaves the drawing as it was
    // (CTarvFilletSolid.cpp).
    int FilletCorner(const PointRecord* points, int count);
    int FilletEdge(const PointRecord* points, int count);

    // With flags 4 the face pair[0] is given and count holds its corner's vertex number (from
    // 1): the corner is rounded by size in the face's plane, the face disabled (type + 128)
    // and replaced, and pair[0] receives the added fillet polyline (count: 0, it starts on
    // the edge before the corner). 0 and nothing changed when refused.
    int ChamferOrFillet(uint16_t id, int32_t* pair, int& count, double size, int flags);

    // A 2-point line along the segment (x1, y1) to (x2, y2) moved by r along its left normal.
    static void OffsetSegment(double x1, double y1, double x2, double y2, double r, double out[4]);
    // The radius of an arc of radius R moved outward by r; 0 (refused) when not positive.
    static int OffsetArc(double radius, double r, double* out);
    // The points where the line through (x1, y1) and (x2, y2) crosses the circle of centre
    // (cx, cy); 0 when it passes the circle by.
    static int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx,
                                   double cy, double radius, double out[4]);
    // The two points where two circles cross; 0 when they do not meet.
    static int IntersectCircles(double x1, double y1, double r1, double x2, double y2, double r2,
                                double out[4]);

private:
    // The cell at column c between rows r and r+1 (from 0) of the mesh with header h added as
    // a face with the header's record, the rest of the mesh as up to four new meshes and the
    // old one disabled (type + 128). The face's index; -1 and nothing changed when refused.
    int32_t MeshCellToFace(int c, int r, int32_t h);
    // The same for the row entity's cell at the column; row receives the face.
    int32_t MeshCellToFaceAt(int32_t& row, int column);
    // The first cell of a mesh in use that the test accepts (its points with the closing one),
    // taken out as a face; the old mesh's entities join disabled. The face's index, -1 when no
    // cell is accepted, -2 when the conversion failed (nothing changed).
    int32_t CellToFaceWhere(const std::function<bool(const PointRecord*, int)>& accept,
                            std::vector<int32_t>& disabled);
    // The cell edge of the mesh with header h nearest to the point, in space.
    bool NearestCellEdge(int32_t h, const PointRecord& p, PointRecord& from, PointRecord& to);
    // Chamfer or fillet when one of the two is an arc or circle (CTarvFilletArcs.cpp).
    int ChamferOrFilletArcs(uint16_t id, const PointRecord* picks, int32_t e, int d, int32_t l,
                            int m, double size);
    // Adds the points as an entity of the type with the worker's attribute record.
    int AddFromPoints(uint16_t type, const std::vector<PointRecord>& pts);

    // The drawing as it was before a rounding: the added entities go, the disabled come back.
    int GiveBack(int32_t entities, int32_t points, const std::vector<int32_t>& disabled);
    // Removes the listed entities and every disabled one (type above 128).
    void RemoveDisabled(const std::vector<int32_t>& temporaries);
    // A surface through the curves with both resampling counts set, the worker's attributes
    // given to what it added; 0 when it could not be built.
    int PatchThrough(const std::vector<int32_t>& curves, int along, int across);

    CTarvDoc& m_doc;
    CTarvView* m_view;
    EntityRecord m_attributes;
    PlaneRotation m_plane;
    double m_radius = 0.0;
    // Steps of a solid corner's fillets; 0: 18 per half turn.
    int m_arcSteps = 0;
};

// The Fillet rows of the command dispatcher.
int RunFilletCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
