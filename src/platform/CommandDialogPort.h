// The modal command dialogs the core runs: values in and out, OK or not.
#pragma once

#include <string>

class PaneWindowOwner;
struct DialogTemplate;

// Each call runs one dialog modally over the main window. The values go in as the dialog shows
// them and come back as the user left them; a result other than true means Cancel, and the
// caller then uses none of them. The shell's side lays out the dialog models of the panes
// and dialogs; tests install a fake that scripts the answers.
class CommandDialogPort {
public:
    virtual ~CommandDialogPort() = default;
    // "Zeichnungseinheiten" (template 4033, "Neue Distanz:"): the new distance.
    virtual bool RunDrawingUnits(double& distance) = 0;
    // "Extrusion-Skalierung" (template 4038): edits factors[0 .. count-1] in place.
    virtual bool RunExtrusionScales(float* factors, int count) = 0;
    // "Kürzeste Distanz:" (template 4065): shows the text, OK only.
    virtual void ShowLineDistance(const std::string& distanceText) = 0;
    // Runs a dialog model modally from its template: the shell makes the window, attaches it,
    // calls the model's OnInitDialog and waits until the model ends the dialog; the answer
    // is the model's result. The default (no desktop) answers IDCANCEL at once.
    virtual int RunModal(PaneWindowOwner& dialog, const DialogTemplate& tmpl);
};

// The port the core runs dialogs through; the default answers Cancel and shows nothing.
CommandDialogPort& GetCommandDialogPort();
void SetCommandDialogPort(CommandDialogPort* port); // null restores the default
