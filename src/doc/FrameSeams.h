// The main frame's hook into the program's bitmap resources, and the dialog field host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/ToolWindowPort.h"

class CTarvDoc;
class CTarvView;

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

// The program's bitmap resources live with the shell's resources; the default reads none.
class FrameSeams {
public:
    virtual ~FrameSeams() = default;

    // The program's bitmap resource of that name (already cut at its first ".").
    virtual bool LoadBitmapResource(const std::string& name, DCBitmap& picture);
};

FrameSeams& GetFrameSeams();
void SetFrameSeams(FrameSeams* seams); // null restores the neutral defaults
