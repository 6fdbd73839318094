// The XYZ import's options dialog (4078): its model and the port the shell shows it through.
#pragma once

#include <cstdint>
#include <string>

// Radio buttons 6453 to 6456 (polylines, curves, crosses, circles), edit 6457 with its label.
class XyzImportOptionsDialog {
public:
    static constexpr int kPolylines = 6453;
    static constexpr int kCurves = 6454;
    static constexpr int kCrosses = 6455;
    static constexpr int kCircles = 6456;
    static constexpr int kValueEdit = 6457;

    // The dialog opens with polylines checked, so the value and its label are disabled.
    void OnInitDialog() { Check(kPolylines); }
    void Check(int id);
    int Checked() const { return m_checked; }
    // Crosses and circles take a size.
    bool IsValueEnabled() const { return m_checked == kCrosses || m_checked == kCircles; }
    // OK: stores the checked id and takes the edit's text; false (the dialog stays open with
    // message 61713) when it is no number.
    bool OnOK(const std::string& valueText);

    int16_t chosenOption = 0;
    double value = 0.0;

private:
    int m_checked = kPolylines;
};

// Formats the value for the edit (C locale).
std::string FormatXyzValue(double value);

class XyzOptionsDialogPort {
public:
    virtual ~XyzOptionsDialogPort() = default;
    // Modal; true on OK with the model's fields set.
    virtual bool Run(XyzImportOptionsDialog& dialog) = 0;
};
void SetXyzOptionsDialogPort(XyzOptionsDialogPort* port); // null: Cancel
XyzOptionsDialogPort* GetXyzOptionsDialogPort();
