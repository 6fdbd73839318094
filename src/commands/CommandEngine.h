// The command engine: command levels, starting and ending a command, and the two dispatchers.
#pragma once

#include <cstdint>

#include "store/StoreTypes.h"

class CTarvApp;
class CTarvDoc;
class CTarvView;

// Start flags (the low word of the start word).
enum : uint16_t {
    StartPaneOnly = 0x0000,
    StartCompletesRunning = 0x0008,
    StartNested = 0x0040,
    StartResume = 0x0200,
    StartNoPane = 0x0400,
    LevelPlayback = 0x0800, // added by EnterCommandLevel while the macro runner plays
};

// End flags.
enum : uint16_t {
    EndExecutePoints = 0x0001,
    EndDrawNew = 0x0002,
    EndDropLevel = 0x0004,
    EndResetStack = 0x0010,
    EndRepeat = 0x0020,
    EndExecute = 0x0080,
    EndFromStart = 0x0100,
};

// Command ids the engine itself names.
enum : uint16_t {
    kCmdSketch = 10021,
    kCmdSelectMode = 10022,
    kCmdLine = 10025,
    kCmdEscape = 10070,
    kCmdEnter = 10073,
    kCmdOrthoLine = 10211,
    kCmdSnapGrid = 10212,
    kCmdCursorPlaneMoved = 10215,
    kCmdViewPosition = 10301,
    kCmdRunnerContinue = 10361,
    kCmdRunnerLevelEntered = 10369,
    kCmdMoveToPendingPoint = 10383,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
};

// MAKELONG(flags, id).
constexpr uint32_t MakeStartWord(uint16_t flags, uint16_t id)
{
    return uint32_t(flags) | (uint32_t(id) << 16);
}

// The document's active view (the main frame's active child view when it shows this
// document), or null.
CTarvView* ActiveViewOf(CTarvDoc& doc);

// ---- command levels ----
// Shows the prompt and pushes or resets the stack; only StartCommand calls it.
void EnterCommandLevel(uint32_t startWord, CTarvDoc& doc);
// outPoints holds at least the level's room (201 points).
void CopyLevelPoints(const CTarvDoc& doc, int& outCount, PointRecord* outPoints);
// outText holds 256 characters; outId is left alone when no command runs.
void CopyCommandLevel(const CTarvDoc& doc, uint16_t& outId, PointRecord* outPoints, int& outCount,
                      char* outText);
// Draws (or, called again, erases) the markers of the top level's points.
void DrawLevelPointMarkers(CTarvDoc& doc);

// ---- starting and ending ----
void StartCommand(CTarvDoc& doc, uint32_t startWord, CTarvApp& app);
void SetCommandCursor(uint16_t id, CTarvApp& app);
// arg: the mouse key state of the click that ended a selection, else 0.
void EndCommand(uint16_t id, uint16_t flags, uint32_t arg, CTarvDoc& doc);

// ---- dispatch ----
// 1 when the step succeeded; any failure leaves the store's counts as they were.
int ExecutePointCommand(uint16_t id, CTarvDoc& doc);
// 1 unless the worker says otherwise; 0 for a command without a worker.
int ExecuteCommand(uint16_t id, uint32_t arg, CTarvDoc& doc);
// The undo ages and flags a successful point step books (entities from entitiesBefore on are
// the step's).
void BookPointCommandStep(CTarvDoc& doc, int32_t entitiesBefore);
// What every command without points books after its worker ran.
void BookCommandStep(CTarvDoc& doc, uint16_t id);
