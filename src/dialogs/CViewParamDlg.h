// The view-parameter dialog (4005): the active view's camera as numbers, with presets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "commands/CommandPane.h"

// A camera number as the dialog shows it: "-20" for -20.0000085715135, "0" for -0.
std::string FormatDialogNumber(double value);

class CViewParamDlg : public CCommandDialog {
public:
    explicit CViewParamDlg(void* parent = nullptr);
    ~CViewParamDlg() override;

    enum : int {
        kPresetCombo = 6065,
        kDetailButton = 6073,
        kBasicMarker = 6074,
        kDetailMarker = 6075,
        kCustomPreset = 5,
        kDistanceChanged = 10031, // the private message after an eye-distance spin
    };

    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnControlNotify(int id, ControlNotify code) override;
    void OnPresetChange();
    void OnDetail();
    void MatchPreset();
    void OnVScroll(int code, int spinId);
    void OnDistanceChanged();
    // The direction and up vector from the three angles.
    void RecomputeVectors();

    bool IsDetailed() const { return m_detailed; }
    bool HasCustomEntry() const;

    double target[3] = {0.0, 0.0, 0.0};
    double eye[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, 0.0};
    double up[3] = {0.0, 0.0, 0.0};
    std::int16_t preset = -1;
    double azimuth = 0.0, elevation = 0.0, roll = 0.0;
    double backDistance = 0.0, frontDistance = 0.0;
    double eyeDistance = 0.0;

private:
    void ShowLayout();
    bool m_detailed = false;
    // Each field's shown text with the exact value behind it: a field left as shown keeps
    // its value to the last bit.
    std::map<int, std::pair<std::string, double>> m_shown;
    double m_previousDistance = 0.0;
};

// The preset names: the projection list's strings 29 to 33 (German names where missing).
const char* ViewPresetName(int index);
