// The macro recorder: the commands the user completes, written as command sections.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "store/StoreTypes.h"

class CTarvDoc;

// The open recording of a drawing (what the document's recording stream points to). The
// text goes to a file beside the chosen one, which takes its place when recording stops.
struct CMacroRecording {
    std::FILE* file = nullptr;
    std::string path;
    std::string tempPath;
};

// 10362: asks for the file ("Record Macro") and starts recording; 1 when recording.
int StartMacroRecording(CTarvDoc& doc);
// Starts recording into path (the dialog's answer); 1 when the file could be opened.
int StartMacroRecordingTo(CTarvDoc& doc, const std::string& path);
// 10363, 10367, closing the drawing: the recording is closed and put in place. A recording
// that could not be written is reported and the earlier file kept. 1 when written.
int StopMacroRecording(CTarvDoc& doc);
// After a completed command: its section, unless recording is off or paused.
void WriteCommandRecord(CTarvDoc& doc, std::uint16_t id);
// The command's own settings as parameter lines.
void WriteCommandParameters(std::string& out, const CTarvDoc& doc, std::uint16_t id);
// The worker of 10362, 10363 and 10367.
int RunRecordingCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                        int count);

// The recording options as the options dialog edits them (copied back only on OK).
class CMacroOptionsDlg {
public:
    CMacroOptionsDlg();
    // Control ids 6520 colour, 6516 layer, 6519 points, 6517 parameters.
    bool GetCheck(int control) const;
    void SetCheck(int control, bool on);
    // OK: the options go back to the application.
    void OnOK();

private:
    bool m_colour, m_layer, m_points, m_parameters;
};

// 10368: the options dialog over the model; 1 when closed with OK.
int RunMacroOptionsDialog();
