// The dispatch tables of the two dispatchers and the registries where later subsystems put
// their builders and workers.
#pragma once

#include <cstdint>
#include <span>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// What runs for a finished point command.
enum class PointBuilderKind : uint8_t {
    AddLine, // CTarvDoc::AddEntityWithPoints, type 1
    BuildArrow,
    BuildCurve,
    BuildBezier4,
    BuildBezier,
    BuildBox,
    BuildCircleOrArc,
    BuildSphere,
    BuildHemisphere,
    BuildCylinder,
    BuildCone,
    BuildPlane,
    BuildPolygon,
    BuildWall,
    BuildText,
    BuildAttribute,
    BuildDimension,
    BuildCircularCopies,
    BuildSpiralExtrusion,
    BuildCircularExtrusion,
    BuildExtrusion,
    BuildCopyArray,
    OnSelectCopy,
    BuildTangentCircle,
    BuildPerpendicular,
    BuildPerpendicularPlane,
    BuildParallel,
    MeshThroughCurves,
    MergeDrawingFile,
    PlacePictureEntity,
    Paste,
    Count,
};

struct PointDispatchRow {
    uint16_t id;
    PointBuilderKind kind;
    bool cursorPointWhenNone; // a level without points gets the active view's cursor point
};
std::span<const PointDispatchRow> GetPointDispatchTable();
const PointDispatchRow* FindPointDispatchRow(uint16_t id);

// A builder: the command id, the level's points (room for 202) and their count; 1 on success.
using PointBuilder = int (*)(CTarvDoc& doc, CTarvView* view, uint16_t id, PointRecord* points,
                             int count);
// Installs a builder for a kind the entity builders do not build (tests); null gives the kind
// its own builder back, and kinds without one fail their step.
void SetPointBuilder(PointBuilderKind kind, PointBuilder builder);
// The builder of Paste: places the clipboard's drawing at the points; 1 when entities came.
int BuildPaste(CTarvDoc& doc, CTarvView* view, uint16_t id, PointRecord* points, int count);

// What runs for a command that takes no points (or ends with end flags 128 or 160).
enum class CommandWorkerKind : uint8_t {
    Nothing, // 10373: runs nothing, succeeds
    Undo,
    Redo,
    Zoom,
    Camera,
    Shading,
    Files,
    Solid,
    Fillet,
    Chain,
    Connect,
    Selection,
    Placement,
    Edit,
    Macro,
    Recording,
    RunnerPoints,
    Count,
};

struct CommandDispatchRow {
    uint16_t first;
    uint16_t last;
    CommandWorkerKind kind;
};
std::span<const CommandDispatchRow> GetCommandDispatchTable();
const CommandDispatchRow* FindCommandDispatchRow(uint16_t id);

// A worker: the command id, the mouse key state, the level's points and their count.
using CommandWorker = int (*)(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points,
                              int count);
// Installs a worker for a kind (tests); null gives the kind its own worker back.
void SetCommandWorker(CommandWorkerKind kind, CommandWorker worker);
