// A dialog field that the core paints into, reached through the dialog's window.
#pragma once

#include "platform/DeviceContext.h"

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
