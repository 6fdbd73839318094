// The one mapping between the drawing's axes and the right-handed axes of DXF and IGES files.
#pragma once

#include <cmath>
#include <vector>

#include "doc/CTarvApp.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"

// The drawing's z runs into the screen (x right, y up), a file's out of it: a file's z is the
// drawing's negated, unless the depth-axis setting has turned the drawing's z round. Both
// formats use it both ways, so the same entities have the same coordinates in either file.
inline int FileDepthSign()
{
    return GetTarvApp().DepthAxisSign == -1 ? -1 : 1;
}

// An arc runs counter-clockwise about its normal in a file, and with rising angle in its plane
// frame in the drawing. The normal about which a drawing arc runs counter-clockwise in the
// file, from the (oriented) normal of its plane; the mapping is its own inverse.
inline void FileArcNormal(const double planeNormal[3], double out[3])
{
    const double sign = FileDepthSign();
    out[0] = sign * planeNormal[0];
    out[1] = sign * planeNormal[1];
    out[2] = planeNormal[2];
}

// Whether a file's arc about this normal must swap its start and end in the drawing.
inline bool FileArcRunsBackwards(const double fileNormal[3])
{
    double n[3];
    FileArcNormal(fileNormal, n);
    return NormalTurnsOver(n[0], n[1], n[2]);
}

// The file normal of a drawing arc (centre, start, end and plane point as stored): the plane
// the drawing draws it in, as its plane frames orient it; a circle without a plane point lies
// in a plane of constant z. Axis normals come out exact.
inline void DrawingArcFileNormal(const std::vector<PointRecord>& points, double out[3])
{
    double n[3] = {0.0, 0.0, 1.0};
    if (points.size() >= 3) {
        const bool open = points[1].x != points[2].x || points[1].y != points[2].y ||
                          points[1].z != points[2].z;
        if (points.size() >= 4 || open) {
            const PointRecord plane[4] = {points[0], points[1], points[2],
                                          points.size() >= 4 ? points[3] : points[2]};
            double m[3];
            if (NormalOfPoints(plane, 4, &m[0], &m[1], &m[2], 1))
                n[0] = m[0], n[1] = m[1], n[2] = m[2];
        }
    }
    for (double& c : n)
        if (std::fabs(c) < 1e-12)
            c = 0.0;
    for (double& c : n)
        if (std::fabs(std::fabs(c) - 1.0) < 1e-12)
            c = c < 0.0 ? -1.0 : 1.0;
    FileArcNormal(n, out);
}
