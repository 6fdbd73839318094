// The document's command table: every drawing command's handler kind, start flags,
// precondition and update rule, and the handlers with bodies of their own.
#pragma once

#include <cstdint>
#include <span>

class CTarvDoc;
struct CCmdUI;

enum class DocHandlerKind : uint8_t {
    Start,          // StartCommand(id, flags): the command then waits for points
    StartEnd,       // and EndCommand(id, 0x80) at once
    StartEndFollow, // and EndCommand(id, 0x180): the follow-up command may run
    DragPreview,    // start, copy the pane values back, draw the preview once
    Own,            // a body of its own
    UpdateOnly,     // only an update rule here; the command is handled elsewhere
};

enum class DocPrecondition : uint8_t { None, Marked, Entity, TwoPoints };

enum class DocUpdateRule : uint8_t {
    None,
    EnableMarked,
    EnableEntity,
    EnablePoint,
    EnableSolidIds,
    EnableNoRecording,
    EnableRecording,        // a recording runs or is paused
    EnableRecordingActive,  // a recording runs and is not paused
    EnableRecordingPaused,
    EnableRunner,
    EnableWorkplane,
    EnableUndo,
    EnableRedo,
    EnablePaste,
    CheckUniformPalette,
    CheckShowAttributes,
    CheckCursorGrid,
    CheckScreenGrid,
    CheckCrosshair,
    CheckSmoothing,
    CheckConstantCursor,
};

using DocCommandBody = void (*)(CTarvDoc& doc, uint16_t id);

struct DocCommandRow {
    uint16_t first;
    uint16_t last;
    DocHandlerKind kind;
    uint16_t startFlags;
    DocPrecondition precondition;
    DocUpdateRule update;
    DocCommandBody body; // Own rows
};

std::span<const DocCommandRow> GetDocCommandTable();
const DocCommandRow* FindDocCommandRow(uint16_t id);
// Runs the row's handler for the id: nothing when the command is greyed or its
// precondition fails.
void RunDocCommandRow(CTarvDoc& doc, const DocCommandRow& row, uint16_t id);
void UpdateDocCommandRow(CTarvDoc& doc, const DocCommandRow& row, CCmdUI& ui);
bool DocPreconditionHolds(const CTarvDoc& doc, DocPrecondition precondition);

// ---- bodies of their own (CTarvDocColors.cpp, CTarvDocOtherCommands.cpp, CTarvDocPaste.cpp)
void OnColourCommand(CTarvDoc& doc, uint16_t id);       // 10230 to 10293
uint32_t GetColourCommandValue(uint16_t id);            // 0 outside 10230 to 10293
void OnEditColors(CTarvDoc& doc, uint16_t id);          // 10023
void OnAssignColor(CTarvDoc& doc, uint16_t id);         // 6147
void OnAssignMaterial(CTarvDoc& doc, uint16_t id);      // 6151
void OnMaterialBoxSelected(CTarvDoc& doc, uint16_t id); // 6353
void OnLayerBoxSelected(CTarvDoc& doc, uint16_t id);    // 6008
void OnInfoboxPointStep(CTarvDoc& doc, uint16_t id);    // 6455, 6456
void OnEditText(CTarvDoc& doc, uint16_t id);            // 6486
void OnTextFont(CTarvDoc& doc, uint16_t id);            // 6488, 6502
void OnDrawingInfoCommand(CTarvDoc& doc, uint16_t id);  // 10042
void OnDiscardTyped(CTarvDoc& doc, uint16_t id);        // 10206
void OnWireframe(CTarvDoc& doc, uint16_t id);           // 10012
void OnToggleSmooth(CTarvDoc& doc, uint16_t id);        // 10015
void OnMarkedSmooth(CTarvDoc& doc, uint16_t id);        // 10225, 10226
void OnHideCommand(CTarvDoc& doc, uint16_t id);         // 10020, 10295
void OnPrintOptions(CTarvDoc& doc, uint16_t id);        // 10016
void OnOptionsCommand(CTarvDoc& doc, uint16_t id);      // 10300, 6346, 6150 (COptionsDialog.cpp)
void OnDimensionMode(CTarvDoc& doc, uint16_t id);       // 10227, 10228
void OnConstantCursor(CTarvDoc& doc, uint16_t id);      // 10349
void OnShowAttributes(CTarvDoc& doc, uint16_t id);      // 10122
void OnShowScreenGrid(CTarvDoc& doc, uint16_t id);      // 10333
void OnArrangeWindows(CTarvDoc& doc, uint16_t id);      // 10353
void OnProgramButton(CTarvDoc& doc, uint16_t id);       // 10001 to 10010
void OnPaste(CTarvDoc& doc, uint16_t id);               // 57637
void OnSaveBmpCommand(CTarvDoc& doc, uint16_t id);      // 10208 (CTarvDocPictureCommands.cpp)
void OnLoadBmpCommand(CTarvDoc& doc, uint16_t id);      // 10209
// Whether the clipboard holds something Paste can place.
bool CanPasteClipboard();
