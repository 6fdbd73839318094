// View-parameter files: the frames and cameras of a drawing's views, written beside it.
#pragma once

#include <string>
#include <string_view>

#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;
class CTarvFrame;

// The frame and scroll facts a view file records, from the desktop; defaults for a core
// without one (a normal window at its frame rectangle, no scrolling).
class ViewFileSeams {
public:
    virtual ~ViewFileSeams() = default;
    // 1 maximised, 2 minimised, 0 any other state.
    virtual int GetFrameShowState(CTarvFrame& frame);
    // The frame's normal (restored) rectangle in the MDI client area.
    virtual DCRect GetFrameNormalRect(CTarvFrame& frame);
    virtual void ShowFrameState(CTarvFrame& frame, int state) { (void)frame, (void)state; }
    virtual void RestoreFrame(CTarvFrame& frame) { (void)frame; }
    virtual DCRect GetClientRect();
    virtual DCPoint GetScrollPosition(CTarvView& view)
    {
        (void)view;
        return {0, 0};
    }
    virtual void ScrollTo(CTarvView& view, DCPoint position) { (void)view, (void)position; }
};

ViewFileSeams& GetViewFileSeams();
void SetViewFileSeams(ViewFileSeams* seams); // null restores the defaults

// The file name for a drawing path: the file name's last extension replaced by A2D, A3D, B2D
// or B3D ('A' or 'a' gives A, anything else B), or added when the name has none. A dot in a
// directory name never counts as the extension.
std::string ViewParameterFileName(std::string_view drawingPath, char mode, bool twoD);

// The text of the file (CR LF line ends).
std::string BuildViewParameterText(CTarvDoc& doc, std::string_view drawingPath, bool twoD);

// 1 when written, 0 when it cannot be created; an existing file is replaced.
int SaveViewParameterFile(CTarvDoc& doc, std::string_view drawingPath, char mode, bool twoD);

// Re-creates the recorded views and returns the view the caller is to use from then on; null
// when the document has no active view.
CTarvView* LoadViewParameterFile(CTarvDoc& doc, std::string_view drawingPath, char mode,
                                 bool twoD);
// The same on a file's text (lines ended by CR LF, LF or CR).
CTarvView* ApplyViewParameterText(CTarvDoc& doc, std::string_view text);
