// The modal command dialogs the core runs: values in and out, OK or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class PaneWindowOwner;
struct DialogTemplate;

// The values of the view command dialogs.
struct ShadingOptionValues {
    std::int16_t coarse = 0, sectionOnly = 0, showTexts = 1, showDimensions = 1;
};
struct HiddenLineOptionValues {
    std::int16_t sectionOnly = 0, showTexts = 1, showDimensions = 1;
};
struct LightDialogValues {
    struct Light {
        std::int16_t on = 0;
        int percent = 100;     // intensity in whole percent
        int horizontal = 0;    // whole degrees
        int vertical = 0;
    };
    std::array<Light, 8> lights{};
    int ambient = 0; // the ambient light of the first material, whole percent
};
struct ViewParameterValues {
    double target[3] = {0.0, 0.0, 0.0}; // user units
    double eye[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, 1.0};
    double up[3] = {0.0, 1.0, 0.0};
    int viewKind = 0;
    double eyeDistance = 0.0;
    double azimuth = 0.0, elevation = 0.0, roll = 0.0; // degrees
    double backDistance = 0.0, frontDistance = 0.0;
};
// The typed-point dialogs (values in user units, "&Nur Cursor bewegen" as onlyMove).
struct TypedPointValues {
    float value[3] = {0.0f, 0.0f, 0.0f}; // X, Y, Z or DX, DY, DZ
    bool onlyMove = false;
};
struct PolarPointValues {
    float distance = 0.0f;
    float angle = 0.0f; // degrees
    int plane = 6136;   // radio button 6136 XY, 6137 YZ, 6138 XZ
    bool onlyMove = false;
};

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

    // View commands and typed points; the defaults cancel.
    virtual bool RunShadingOptions(ShadingOptionValues&) { return false; }       // 4057
    virtual bool RunHiddenLineOptions(HiddenLineOptionValues&) { return false; } // 4058
    virtual bool RunSnapSize(double&) { return false; }                          // 4055
    virtual bool RunLights(LightDialogValues&) { return false; }                 // 4014
    virtual bool RunViewParameters(ViewParameterValues&) { return false; }       // 4005
    virtual bool RunPointAbsolute(TypedPointValues&) { return false; }           // 4024
    virtual bool RunPointRelative(TypedPointValues&) { return false; }           // 4025
    virtual bool RunPointPolar(PolarPointValues&) { return false; }              // 4026
    virtual bool RunCursorStep(double&, double&) { return false; }               // 4034
    // The text content dialog (6486): the text before its font suffix, Windows-1252.
    virtual bool RunTextContent(std::string&) { return false; }
};

// The port the core runs dialogs through; the default answers Cancel and shows nothing.
CommandDialogPort& GetCommandDialogPort();
void SetCommandDialogPort(CommandDialogPort* port); // null restores the default
