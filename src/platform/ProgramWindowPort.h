// The input dialog and the text window of a running program and the recording options, as
// the core asks for them.
#pragma once

#include <cstdint>
#include <string>

class ProgramWindowPort {
public:
    virtual ~ProgramWindowPort() = default;
    // The INPUT dialog: true and the typed text on OK. escape is set when an Esc key-down
    // reached the dialog (the dialog then ends as cancelled).
    virtual bool AskProgramInput(const std::string& prompt, std::string& text, bool& escape) = 0;
    // The text window of rows by columns character cells; one at a time.
    virtual void CreateTextWindow(int rows, int columns) = 0;
    virtual void DestroyTextWindow() = 0;
    // Text at the cell's pixel position (column and row from 1), opaque; colours 0x02bbggrr.
    virtual void DrawTextWindowText(int column, int row, const std::string& text,
                                    std::uint32_t foreground, std::uint32_t background) = 0;
    virtual void ClearTextWindow() = 0;
    // ANYKEY: waits for a key or mouse button; the key's code, 0 for a mouse button.
    virtual int WaitForKey() = 0;
    // The recording options (colour, layer, points, parameters) in a modal dialog: true on OK
    // with the boxes as left. Without a dialog nothing changes.
    virtual bool RunMacroOptions(bool (&checks)[4])
    {
        (void)checks;
        return false;
    }
};

// The default cancels every input, shows nothing and answers ANYKEY with 0.
ProgramWindowPort& GetProgramWindowPort();
void SetProgramWindowPort(ProgramWindowPort* port); // null restores the default
