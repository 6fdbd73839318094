// The wireframe drawing loop over a drawing and the drawing of one entity by its type.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// The pen, text colour and background mode set up around one entity on the target and,
// while the view mirrors into its off-screen bitmap, on that surface too; the destructor
// puts the previous pens back.
class EntityPenContext {
public:
    EntityPenContext(DeviceContext& dc, DeviceContext* offscreen, const DCPen& pen,
                     ColorRef textColor, ColorRef offscreenTextColor);
    ~EntityPenContext();
    EntityPenContext(const EntityPenContext&) = delete;
    EntityPenContext& operator=(const EntityPenContext&) = delete;

private:
    DeviceContext& m_dc;
    DeviceContext* m_offscreen;
    DCPen m_previous;
    DCPen m_previousOffscreen;
};

// The colour an entity draws in: its own, or the background's inverse when the device
// would show both alike.
ColorRef EntityDrawColor(const DeviceContext& dc, ColorRef color, ColorRef background);

// One stored entity with the pen the device context holds; a nonzero group flag makes a
// mesh row draw its whole group.
void DrawEntity(DeviceContext& dc, CTarvView& view, std::int32_t entity, std::int16_t groupFlag);
// An entity the caller holds (previews): previousRow is the previous mesh row's points or
// null.
void DrawEntityRecord(DeviceContext& dc, CTarvView& view, const PointRecord* previousRow,
                      const PointRecord* points, const EntityRecord& record,
                      std::string_view text);
// The rows of a mesh group and then its columns.
void DrawMeshGroup(DeviceContext& dc, CTarvView& view, std::int32_t first, std::int16_t count);

// The drawing loop asks the event pump for a waiting click every this many entities.
inline constexpr int kClickPollStride = 16;
