// The command dialogs as models: coordinate entry, units, the Cancel dialog, saved views,
// run options, measurements and text content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/CommandPane.h"
#include "platform/CommandDialogPort.h"

class CTarvDoc;

// "Tarvendix 3D - Punkt absolut" (4024).
class CPointAbsoluteDlg : public CCommandDialog {
public:
    CPointAbsoluteDlg() : CCommandDialog(4024) {}
    void DoDataExchange(CDataExchange& dx) override;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::int16_t cursorOnly = 0;
};

// "Tarvendix 3D - Punkt relativ" (4025).
class CPointRelativeDlg : public CCommandDialog {
public:
    CPointRelativeDlg() : CCommandDialog(4025) {}
    void DoDataExchange(CDataExchange& dx) override;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::int16_t cursorOnly = 0;
};

// "Tarvendix 3D - Punkt polar" (4026); plane: the id of the checked plane button.
class CPointPolarDlg : public CCommandDialog {
public:
    CPointPolarDlg() : CCommandDialog(4026) {}
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    float angle = 0.0f, distance = 0.0f;
    std::int16_t cursorOnly = 0;
    std::int16_t plane = 6136;
};

// "Cursorschrittweite" (4034).
class CCursorStepDlg : public CCommandDialog {
public:
    CCursorStepDlg() : CCommandDialog(4034) {}
    void DoDataExchange(CDataExchange& dx) override;
    double largeStep = 0.0, smallStep = 0.0;
};

// One number read by the number reader on OK (drawing units 4033, cursor grid 4055); an
// unreadable text closes the dialog with the value unchanged.
class CNumberReadDlg : public CCommandDialog {
public:
    CNumberReadDlg(int templateId, int editId, double low, double high)
        : CCommandDialog(templateId), m_edit(editId), m_low(low), m_high(high)
    {
    }
    bool OnInitDialog() override;
    void OnOK() override;
    double value = 0.0;

private:
    int m_edit;
    double m_low, m_high;
};

class CDrawingUnitsDlg : public CNumberReadDlg {
public:
    CDrawingUnitsDlg() : CNumberReadDlg(4033, 6155, -1.0e10, 1.0e10) {}
};

class CSnapSizeDlg : public CNumberReadDlg {
public:
    CSnapSizeDlg() : CNumberReadDlg(4055, 6199, -100000.0, 1.0e10) {}
};

// "Extrusion-Skalierung" (4038): the per-point factors of the variable extrusion.
class CExtrusionScaleDlg : public CCommandDialog {
public:
    // factors: the table's factors (point k carries factor k - 2); count: points entered.
    CExtrusionScaleDlg(std::vector<float> factors, int count);
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnControlNotify(int id, ControlNotify code) override;
    const std::vector<float>& Factors() const { return m_factors; }
    std::int16_t listIndex = 0;
    std::int16_t pointCount = 0;
    float scale = 1.0f;

protected:
    bool HoldsExchangeWord() const override { return true; }

private:
    std::string LineOf(int index) const;
    std::vector<float> m_factors;
};

// "Shading" (4057) and "Verdeckte Linie entfernen" (4058).
class CShadingOptionsDlg : public CCommandDialog {
public:
    CShadingOptionsDlg() : CCommandDialog(4057) {}
    void DoDataExchange(CDataExchange& dx) override;
    std::int16_t quality = -1, range = -1, texts = 1, dimensions = 1;
};

class CHiddenLineOptionsDlg : public CCommandDialog {
public:
    CHiddenLineOptionsDlg() : CCommandDialog(4058) {}
    void DoDataExchange(CDataExchange& dx) override;
    std::int16_t range = -1, texts = 1, dimensions = 1;
};

// "Tarvendix 3-D" (4064): the area and the volume of a solid as texts.
class CAreaVolumeDlg : public CCommandDialog {
public:
    explicit CAreaVolumeDlg(std::uint16_t runningCommand)
        : CCommandDialog(4064), m_command(runningCommand)
    {
    }
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    std::string volume, area;

protected:
    bool HoldsExchangeWord() const override { return true; }

private:
    std::uint16_t m_command;
};

// "Tarvendix" (4065): the shortest distance of two lines, OK only.
class CDistanceDlg : public CCommandDialog {
public:
    CDistanceDlg() : CCommandDialog(4065) {}
    bool OnInitDialog() override;
    std::string distance;
};

// "Text Content Edit" (6486).
class CTextContentDlg : public CCommandDialog {
public:
    CTextContentDlg() : CCommandDialog(6486) {}
    void DoDataExchange(CDataExchange& dx) override;
    std::string text;
};

// The modeless Cancel dialog of long operations (4035), in a pane's place while a shading or
// hidden-line run goes: its button and Escape set the main frame's abort word.
class CAbortDlg : public CCommandPane {
public:
    CAbortDlg();
    void OnOK() override {}
    void OnCancel() override;
    int StoreToSettings(CTarvDoc&, CTarvApp&, float) override { return 1; }
    const char* OwnerDrawPicture(int id, int itemData) const override;
};

// The modeless save-view dialog (4050) in the pane's place: OK saves the active view's camera
// under the name and ends the command; Cancel only hides it.
class CSaveViewDlg : public CCommandPane {
public:
    explicit CSaveViewDlg(CTarvDoc& doc) : CCommandPane(4050), m_doc(doc) {}
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    int StoreToSettings(CTarvDoc&, CTarvApp&, float) override { return 1; }
    const char* OwnerDrawPicture(int id, int itemData) const override;
    std::string name;

protected:
    bool HoldsExchangeWord() const override { return true; }

private:
    CTarvDoc& m_doc;
};

// The dialog templates beyond the panes'; null for an unknown id.
const DialogTemplate* FindCommandDialogTemplate(int id);

// The dialogs that stand in a pane's place (Cancel dialog, save view); null for other ids.
CCommandPane* CreateCommandDialogPane(CTarvDoc& doc, std::uint16_t id, int templateId);

// The dialog port's work done with the models; the shell's side only runs them (RunModal).
class ModelDialogPort : public CommandDialogPort {
public:
    bool RunDrawingUnits(double& distance) override;
    bool RunExtrusionScales(float* factors, int count) override;
    void ShowLineDistance(const std::string& distanceText) override;
    bool RunShadingOptions(ShadingOptionValues& values) override;
    bool RunHiddenLineOptions(HiddenLineOptionValues& values) override;
    bool RunSnapSize(double& size) override;
    bool RunPointAbsolute(TypedPointValues& values) override;
    bool RunPointRelative(TypedPointValues& values) override;
    bool RunPointPolar(PolarPointValues& values) override;
    bool RunCursorStep(double& largeStep, double& smallStep) override;
    bool RunTextContent(std::string& text) override;
    bool RunLights(LightDialogValues& values) override;         // CLightsDlg.cpp
    bool RunViewParameters(ViewParameterValues& values) override; // CViewParamDlg.cpp
};
