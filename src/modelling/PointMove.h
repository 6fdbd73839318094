// The point movers of PointMove and of the picture handles: texts and dimensions keep their
// shape while one of their points moves.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
class DeviceContext;

// Room a mover's buffer needs: an entity's points and its box.
inline constexpr int kMoverBufferRoom = kMaxEntityPoints + 2;
// Two points match when x, y and z each differ by at most this.
inline constexpr double kPointMatchTolerance = 0.5;

// On entry buffer[0] is the picked point. In command mode (preview 0) the buffer receives the
// entity's new points (4 for a text, the point count for dimensions) and the result is 1;
// 0 when the entity is to stay as it is (a shape these points cannot move, or a result that
// would not be finite). In preview mode the moved shape is drawn and nothing is written.
int MoveTextPoint(DeviceContext* dc, CTarvDoc& doc, CTarvView* view, std::int32_t entity,
                  PointRecord* buffer, const PointRecord& to, int preview);
int MoveLinearDimensionPoint(DeviceContext* dc, CTarvDoc& doc, CTarvView* view, std::int32_t entity,
                             PointRecord* buffer, const PointRecord& to, int preview);
int MoveAngularDimensionPoint(DeviceContext* dc, CTarvDoc& doc, CTarvView* view,
                              std::int32_t entity, PointRecord* buffer, const PointRecord& to,
                              int preview);
// buffer[0] is the cursor's world point; in command mode the buffer receives the handle
// rectangle's four new corners in world coordinates.
int MoveRectangleHandle(DeviceContext* dc, CTarvDoc& doc, CTarvView& view, PointRecord* buffer,
                        int preview);

// The index of the last of the points within the tolerance of p, 0 when none is.
int MatchPoint(const PointRecord* points, int count, const PointRecord& p);
