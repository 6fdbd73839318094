// The OK and Cancel buttons every dialog template ends with, in dialog units.
#pragma once

#include "platform/DialogControls.h"

namespace dialog_buttons {

inline ControlTemplate Ok()
{
    return {1, ControlKind::Button, "OK", 40, CtlDefault};
}

inline ControlTemplate Cancel(const char* text = "Abbrechen")
{
    return {2, ControlKind::Button, text, 40, 0};
}

} // namespace dialog_buttons
