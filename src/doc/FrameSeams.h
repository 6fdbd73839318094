// Hooks from the main frame into subsystems that come later: bitmaps, embedding, bars, panes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;

// The control bars the frame shows and hides by itself.
enum class FrameBar : int { WideCoordBar, NarrowCoordBar };

// The info boxes the frame owns; None stands for no box.
enum class InfoboxKind : int {
    None,
    Plain,
    Multi,
    Vector,
    Circle,
    Plane,
    Text,
    Attribute,
    Dimension,
};

// A field of a dialog that the core paints into (the print progress dialog's percentage bar).
class ProgressFieldHost {
public:
    virtual ~ProgressFieldHost() = default;
    // False when the dialog has no such field.
    virtual bool GetFieldClientRect(int fieldId, DCRect& rect) = 0;
    // A surface over the field's client area without a clip region, or null.
    virtual DeviceContext* GetFieldDC(int fieldId) = 0;
    virtual void ReleaseFieldDC(int fieldId, DeviceContext* dc) = 0;
    virtual DCFont GetDialogFont() = 0;
};

// Every hook has a neutral default: nothing embedded, no bitmaps, no bars, no panes.
class FrameSeams {
public:
    virtual ~FrameSeams() = default;

    // Pictures (device-independent bitmaps and BMP files).
    virtual bool ReadBitmapFile(const std::string& path, DCBitmap& picture);
    // The program's bitmap resource of that name (already cut at its first ".").
    virtual bool LoadBitmapResource(const std::string& name, DCBitmap& picture);
    virtual void PaintDib(DeviceContext& dc, const DCRect& dest, const DCBitmap& picture,
                          const DCRect& source);
    // False when the picture brings no palette of its own.
    virtual bool CreateDibPalette(const DCBitmap& picture, std::vector<ColorRef>& palette);

    // Embedding: a drawing served to a container, with its in-place frame and status bar.
    virtual bool HasServerItem(CTarvDoc* doc);
    virtual bool HasInPlaceStatusBar(CTarvDoc* doc);
    virtual void SetInPlaceStatusPaneText(CTarvDoc* doc, int pane, const std::string& text);
    // The in-place status bar's client area and a surface over it (null when none).
    virtual DeviceContext* GetInPlaceStatusDC(CTarvDoc* doc, DCRect& client);
    virtual void ReleaseInPlaceStatusDC(CTarvDoc* doc, DeviceContext* dc);
    // The message string of the in-place frame; null clears it back to the container's.
    virtual void SendInPlaceMessageString(CTarvDoc* doc, const char* text);
    // Invalidates the container's status bar; false when it has none.
    virtual bool InvalidateContainerStatusBar(CTarvDoc* doc);

    // Bars and panes.
    virtual void ShowFrameBar(FrameBar bar, bool show);
    virtual void PositionCommandPane();
    virtual void SetClickAfterMenu(CTarvView* view);
    virtual void CreateControlBars();
    // Whether the info box's window exists and is visible.
    virtual bool IsInfoboxVisible(InfoboxKind kind);

    // The frame's command routing beyond the source word (documents, views, application).
    virtual void RouteCommand(std::uint16_t id, int source);
};

FrameSeams& GetFrameSeams();
void SetFrameSeams(FrameSeams* seams); // null restores the neutral defaults
