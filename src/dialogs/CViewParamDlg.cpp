// The view-parameter dialog: exchange, presets, angles, spins and the eye distance.
#include "dialogs/CViewParamDlg.h"

#include "commands/CommandDialogs.h"

#include <string>

#include "geometry/Matrix.h"
#include "platform/CNumbers.h"
#include "platform/PaneWindow.h"
#include "resources/Strings.h"

namespace {

// Edits a camera as numbers and copies the result out only on OK. Handlers that change a value
// through the full exchange read the controls with UpdateData(true), change the members and write
// back with UpdateData(false), so that numbers typed in other fields survive. Choosing a preset
// sets the angles, which are in degrees, and recomputes direction and up; typing an angle works
// the other way and looks for the preset that fits. Spinning the eye distance also scales the eye
// position.
constexpr double kPi = 3.1415926535898;

struct Preset {
    double azimuth, elevation;
};
// Indexed directly by the list position. The angles of entry 0, the perspective view, are not
// applied: OnPresetChange keeps the current ones for it and MatchPreset starts at 1.
constexpr Preset kPresets[5] = {{0, 0}, {-45, 45}, {0, 0}, {0, 90}, {-90, 0}};

// Rows shown only in the detailed layout: the ids below marker 6074 in the template.
constexpr int kDetailIds[] = {6036, 6037, 6038, 6039, 6040, 6041, 6071, 6072, 6076, 6077, 6078};

} // namespace

// The pointer leads into a static string that the next call for the same index assigns again, so
// callers should copy the text. An index outside 0 to 4 gives an empty string.
const char* ViewPresetName(int index)
{
    static const char* const fallback[5] = {"Perspektive", "Isometrie", "Vorderansicht",
                                            "Draufsicht", "Seitenansicht"};
    static std::string loaded[5];
    if (index < 0 || index > 4)
        return "";
    if (std::optional<std::string> text = LoadResString(unsigned(29 + index)); text && !text->empty())
        loaded[index] = *text;
    else
        loaded[index] = fallback[index];
    return loaded[index].c_str();
}

std::string FormatDialogNumber(double value)
{
    // Four decimals as the coordinate bar shows them, trailing zeros and a lone minus dropped.
    std::string text = FormatC("%.4f", value);
    // Zeros are cut only behind a decimal point: 100 is formatted as "100.0000", the loop stops at
    // "100.", and the zeros of 100 itself remain.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A value such as -0.00001 is formatted as "-0.0000" and has shrunk to "-0" by here.
    if (text == "-0")
        text = "0";
    return text;
}

CViewParamDlg::CViewParamDlg(void*) : CCommandDialog(4005) {}

CViewParamDlg::~CViewParamDlg() = default;

bool CViewParamDlg::HasCustomEntry() const
{
    const ControlState* combo = m_controls.Find(kPresetCombo);
    return combo && combo->items.size() > 5;
}

void CViewParamDlg::DoDataExchange(CDataExchange& dx)
{
    auto exchange = [&](int id, double& value, double low, double high) {
        if (!dx.Saving()) {
            const std::string text = FormatDialogNumber(value);
            m_controls[id].text = text;
            m_shown[id] = {text, value};
            return;
        }
        // Text equal to what was last written means the field was left alone, so the remembered
        // number is used. Parsing "12.3457" back for 12.3456789 would lose digits at every
        // exchange.
        const auto shown = m_shown.find(id);
        if (shown != m_shown.end() && m_controls[id].text == shown->second.first)
            value = shown->second.second;
        else
            dx.Text(id, value);
        // The range check works on float copies; the member itself keeps its double precision.
        dx.MinMax(float(value), float(low), float(high));
    };
    for (int i = 0; i < 3; ++i) {
        exchange(6033 + i, target[i], -1e20, 1e20);
        exchange(6042 + i, eye[i], -1e20, 1e20);
        exchange(6036 + i, direction[i], -1e6, 1e6);
        exchange(6039 + i, up[i], -1e6, 1e6);
    }
    dx.ListIndex(kPresetCombo, preset);
    exchange(6066, azimuth, -1e6, 1e6);
    exchange(6067, elevation, -1e6, 1e6);
    exchange(6070, roll, -1e6, 1e6);
    exchange(6071, backDistance, -1e20, 1e20);
    exchange(6072, frontDistance, -1e20, 1e20);
    exchange(6026, eyeDistance, 0.0, 1e20);
}

bool CViewParamDlg::OnInitDialog()
{
    m_previousDistance = 0.0;
    m_detailed = false;
    ControlState& combo = m_controls[kPresetCombo];
    combo.items.clear();
    for (int i = 0; i < 5; ++i)
        combo.items.emplace_back(ViewPresetName(i));
    // A preset index beyond the list (as a custom camera has) shows as "Custom".
    if (preset > 4)
        combo.items.emplace_back("Custom");
    ShowLayout();
    return CCommandDialog::OnInitDialog();
}

void CViewParamDlg::ShowLayout()
{
    for (int id : kDetailIds)
        m_controls[id].visible = m_detailed;
    m_controls[kBasicMarker].visible = false;
    m_controls[kDetailMarker].visible = false;
    m_controls[kDetailButton].text = m_detailed ? "Basic<<" : "Detail>>";
}

void CViewParamDlg::OnDetail()
{
    // Takes in what has been typed, which the write-back below would otherwise replace with the
    // old values.
    UpdateData(true);
    m_detailed = !m_detailed;
    ShowLayout();
    UpdateData(false);
}

void CViewParamDlg::RecomputeVectors()
{
    Matrix4 rx, ry, rz;
    MatrixRotateX(elevation * kPi / 180.0, rx);
    MatrixRotateY(azimuth * kPi / 180.0, ry);
    MatrixRotateZ(roll * kPi / 180.0, rz);
    auto turn = [&](Vector4 v, double out[3]) {
        Vector4 a, b, c;
        // Elevation turns about X first, then azimuth about Y, then roll about Z. Rotations do not
        // commute, so another order would give other vectors for the same angles.
        MatrixTransform(rx, v, a);
        MatrixTransform(ry, a, b);
        MatrixTransform(rz, b, c);
        out[0] = c.x;
        out[1] = c.y;
        out[2] = c.z;
    };
    turn(Vector4{0.0, 0.0, 1.0, 1.0}, direction);
    turn(Vector4{0.0, 1.0, 0.0, 1.0}, up);
}

void CViewParamDlg::OnPresetChange()
{
    if (m_window)
        m_window->ReadControls(m_controls);
    const ControlState& combo = m_controls[kPresetCombo];
    const int index = combo.listIndex;
    // "Custom" at index 5 has no angles of its own, so choosing it applies nothing.
    if (index < 0 || index > 4)
        return;
    if (!UpdateData(true))
        return;
    preset = std::int16_t(index);
    // Index 1 sets azimuth -45 and elevation 45, while the perspective view keeps the angles just
    // read. Roll is kept either way and enters the vectors below.
    if (index >= 1) {
        azimuth = kPresets[index].azimuth;
        elevation = kPresets[index].elevation;
    }
    RecomputeVectors();
    UpdateData(false);
}

void CViewParamDlg::MatchPreset()
{
    // The perspective view (0) goes with any angles and -1 means no choice, so neither is replaced
    // by a match.
    if (preset <= 0)
        return;
    // Read quietly: a half-typed number ("-") is no error while the user types.
    if (m_window)
        m_window->ReadControls(m_controls);
    const std::optional<double> typedAzimuth = ParseDoubleC(m_controls[6066].text);
    const std::optional<double> typedElevation = ParseDoubleC(m_controls[6067].text);
    if (!typedAzimuth || !typedElevation)
        return;
    azimuth = *typedAzimuth;
    elevation = *typedElevation;
    int match = kCustomPreset;
    // Starts at 1 because entry 0 has the same angles as entry 2: typed 0 and 0 must select the
    // front view. The comparison is exact and ignores full turns, so azimuth 315 does not match
    // -45.
    for (int i = 1; i <= 4; ++i)
        if (elevation == kPresets[i].elevation && azimuth == kPresets[i].azimuth) {
            match = i;
            break;
        }
    ControlState& combo = m_controls[kPresetCombo];
    if (match == kCustomPreset) {
        if (!HasCustomEntry()) {
            combo.items.emplace_back("Custom");
            preset = kCustomPreset;
        }
    } else {
        preset = std::int16_t(match);
    }
    if (preset <= 4 && HasCustomEntry())
        combo.items.resize(5);
    combo.listIndex = preset;
    // Only the list is rewritten: the edit being typed in keeps its text.
    if (m_window) {
        ControlSet only;
        only[kPresetCombo] = combo;
        m_window->WriteControls(only);
    }
}

void CViewParamDlg::OnVScroll(int code, int spinId)
{
    if (code != 0 && code != 1)
        return;
    const double sign = code == 0 ? 1.0 : -1.0;
    int edit = 0;
    if (spinId == 6027) {
        if (!UpdateData(true))
            return;
        // Saved before the step, because OnDistanceChanged needs the old distance for its ratio.
        m_previousDistance = eyeDistance;
        eyeDistance += 50.0 * sign;
        edit = 6026;
    } else if (spinId == 6031 || spinId == 6032 || spinId == 6068) {
        if (!UpdateData(true))
            return;
        double& value = spinId == 6031 ? azimuth : spinId == 6032 ? elevation : roll;
        value += 10.0 * sign;
        // Takes off a single turn: 355 + 10 gives 365 and then 5, while exactly 360 stays. A typed
        // 1000 becomes 1010 and then 650.
        if (value > 360.0)
            value -= 360.0;
        else if (value < -360.0)
            value += 360.0;
        edit = spinId == 6031 ? 6066 : spinId == 6032 ? 6067 : 6070;
    } else {
        return;
    }
    UpdateData(false);
    if (m_window)
        m_window->FocusControl(edit);
    if (spinId == 6027)
        OnDistanceChanged();
}

void CViewParamDlg::OnDistanceChanged()
{
    // A distance spun from 0 has no ratio: the eye stays.
    if (m_previousDistance == 0.0)
        return;
    // Going from 200 to 250 gives 1.25, so an eye at (0, 0, 200) moves to (0, 0, 250). Target and
    // angles stay as they are.
    const double ratio = eyeDistance / m_previousDistance;
    for (double& c : eye)
        c *= ratio;
    UpdateData(false);
}

void CViewParamDlg::OnControlNotify(int id, ControlNotify code)
{
    switch (code) {
    case ControlNotify::ScrollUp:
        OnVScroll(0, id);
        break;
    case ControlNotify::ScrollDown:
        OnVScroll(1, id);
        break;
    case ControlNotify::SelChange:
        if (id == kPresetCombo)
            OnPresetChange();
        break;
    case ControlNotify::Clicked:
        if (id == kDetailButton)
            OnDetail();
        break;
    case ControlNotify::Changed:
        if (id == 6066 || id == 6067)
            MatchPreset();
        break;
    default:
        break;
    }
}



bool ModelDialogPort::RunViewParameters(ViewParameterValues& values)
{
    CViewParamDlg dialog;
    for (int i = 0; i < 3; ++i) {
        dialog.target[i] = values.target[i];
        dialog.eye[i] = values.eye[i];
        dialog.direction[i] = values.direction[i];
        dialog.up[i] = values.up[i];
    }
    dialog.preset = std::int16_t(values.viewKind);
    dialog.azimuth = values.azimuth;
    dialog.elevation = values.elevation;
    dialog.roll = values.roll;
    dialog.backDistance = values.backDistance;
    dialog.frontDistance = values.frontDistance;
    dialog.eyeDistance = values.eyeDistance;
    // DoModal gives 1 for OK; on any other result the caller's values stay untouched, whatever was
    // changed in the dialog.
    if (dialog.DoModal() != 1)
        return false;
    for (int i = 0; i < 3; ++i) {
        values.target[i] = dialog.target[i];
        values.eye[i] = dialog.eye[i];
        values.direction[i] = dialog.direction[i];
        values.up[i] = dialog.up[i];
    }
    // A preset of -1, no list choice, is handed back as 0, the perspective view.
    values.viewKind = dialog.preset < 0 ? 0 : dialog.preset;
    values.azimuth = dialog.azimuth;
    values.elevation = dialog.elevation;
    values.roll = dialog.roll;
    values.backDistance = dialog.backDistance;
    values.frontDistance = dialog.frontDistance;
    values.eyeDistance = dialog.eyeDistance;
    return true;
}
