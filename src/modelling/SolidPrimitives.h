// Geometry of the solid primitives shared by their builders and previews: box rings, wall
// faces and the profiles and axes of the bodies of revolution.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h" // PointRecord

class CTarvApp;

// Bottom and top ring of the box with opposite corners a and b along axis k (0 x, 1 y, 2 z),
// five points each. A box flatter than 0.001 along k gives one face in bottom and returns 1;
// otherwise 0.
int BoxRings(const PointRecord& a, const PointRecord& b, int axis, PointRecord bottom[5],
             PointRecord top[5]);

// The six faces (front, back, bottom, end at b, top, end at a) of the wall standing on the
// face with opposite corners a and b; 0 when a and b leave no plane with the vertical.
int WallFaces(const PointRecord& a, const PointRecord& b, double thickness,
              PointRecord faces[6][5]);

// The steps a round solid's settings give: revolution steps and arc steps per half turn
// (twice the hemisphere's latitude), each setting first held to at most `limit`. 0 when a
// setting is out of range (revolution steps 3 to 200, sphere and hemisphere latitude 1 to
// 200) or the id is no round solid.
int RoundSolidSteps(uint16_t id, const CTarvApp& app, int limit, int* steps, int* arcSteps);

// Makes the outward radius point of the n-sided faceted body touch the circle of the entered
// radius: records centre, radius point and direction point, their plane's normal (in/out)
// and the half step angle pi / n. 0 when no plane is found.
int CircumscribeProfile(PointRecord* records, double normal[3], double halfStep);

// Rewrites the entered points (centre, radius point, optional direction point) of Sphere
// (10062), Hemisphere (10064), Cylinder (10065) or Cone (10067) into the profile to revolve
// and writes the axis into axis[0] and axis[1] (room for four records). The cap mode is
// written for the hemisphere (1 or -1) and the cylinder (1 or 2). The point array has room
// for kBuilderPointRoom records. 0 for degenerate input or steps out of range.
int BuildSolidPrimitiveProfile(PointRecord* points, int* count, PointRecord* axis, uint16_t id,
                               int steps, int arcSteps, int* capMode);
