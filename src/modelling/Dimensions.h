// Dimensions: the dispatcher, the linear and angular layouts and drawings, and their strokes
// for 2-D files.
#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
class CTvText;

inline constexpr int kLinearDimensionPoints = 12;
inline constexpr int kAngularDimensionPoints = 9;
// Room a layout needs in a point list: its points and a text box's work points.
inline constexpr int kDimensionPointRoom = 16;

// Results of the dimension calls.
inline constexpr int kDimensionDone = 1;
inline constexpr int kDimensionRefused = 0;     // the store refused an addition (or undrawable)
inline constexpr int kDimensionIncomplete = -1; // the points cannot be dimensioned

// Types 75 and 74 with their text object; flags 1 add the entity (or its parts), 2 draw. The
// orientation matters for type 75 only. The caller's points are read, never rewritten; a
// group number taken for plain parts is written to *groupTaken (0 when none was taken).
int DrawDimension(DeviceContext* dc, int type, PointRecord* points, int& count, int flags,
                  int orientation, CTvText& text, int* groupTaken = nullptr);
// Adds the strokes of a dimension (or of types 22 and 40) to the drawing as entities (the 2-D
// writer takes them and cuts the counts back); adding nothing writes the entity itself.
// Returns the group number the strokes took (0 when none).
int AddTextStrokes(CTarvDoc& doc, CTarvView& view, std::int32_t entity);

// ---- linear dimensions (type 75); points need kDimensionPointRoom records ----
int BuildOrDrawLinearDimension(DeviceContext* dc, PointRecord* points, int& count, ColorRef pen,
                               int noRecord, CTvText& text);
int CompleteLinearDimension(DeviceContext* dc, PointRecord* points, int& count, int noRecord,
                            CTvText& text);
// Plane points A, B, C and S (the axis kinds) in, the twelve (or ten) plane points out.
int LayOutAxisDimension(DeviceContext* dc, PointRecord* points, int& count, int noRecord,
                        CTvText& text);
int LayOutAlignedDimension(DeviceContext* dc, PointRecord* points, int& count, int noRecord,
                           CTvText& text);
int DrawLinearDimension(DeviceContext* dc, const PointRecord* points, int count, ColorRef pen,
                        CTvText& text);

// ---- angular dimensions (type 74) ----
int BuildOrDrawAngularDimension(DeviceContext* dc, PointRecord* points, int& count, ColorRef pen,
                                int noRecord, CTvText& text);
int CompleteAngularDimension(DeviceContext* dc, PointRecord* points, int& count, int noRecord,
                             CTvText& text);
int LayOutAngularDimension(DeviceContext* dc, PointRecord* points, int& count, int noRecord,
                           CTvText& text);
int DrawAngularDimension(DeviceContext* dc, const PointRecord* points, int count, ColorRef pen,
                         CTvText& text);
