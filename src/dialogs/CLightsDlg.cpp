// The lighting dialog: its exchange and its spin controls.
#include "dialogs/CLightsDlg.h"

#include <algorithm>
#include <cmath>

#include "commands/CommandDialogs.h"

#include "platform/PaneWindow.h"

namespace {
// A percentage stepped by a spin: a result below 1 is 0, above 100 is 100.
int StepPercent(double value, int step)
{
    // The fraction of the value is dropped before the step: 47.6 up by 5 gives 52, 98 up by 5
    // gives 100 and 3 down by 5 gives 0.
    const int next = int(value) + step;
    return next < 1 ? 0 : next > 100 ? 100 : next;
}
} // namespace

CLightsDlg::CLightsDlg(void*) : CCommandDialog(4014) {}

CLightsDlg::~CLightsDlg() = default;

// The ids run in blocks of eight: light index 2 uses check box 6270 and the edits 6278, 6294 and
// 6310. The spin of a light's edit has the edit's id plus 8.
void CLightsDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(6351, ambient);
    for (int i = 0; i < 8; ++i) {
        dx.Check(6268 + i, on[std::size_t(i)]);
        dx.Text(6276 + i, intensity[std::size_t(i)]);
        dx.Text(6292 + i, horizontal[std::size_t(i)]);
        dx.Text(6308 + i, vertical[std::size_t(i)]);
    }
}

bool CLightsDlg::OnInitDialog()
{
    return CCommandDialog::OnInitDialog();
}

void CLightsDlg::OnOK()
{
    CCommandDialog::OnOK();
}

void CLightsDlg::OnControlNotify(int id, ControlNotify code)
{
    if (code == ControlNotify::ScrollUp)
        OnVScroll(0, id);
    else if (code == ControlNotify::ScrollDown)
        OnVScroll(1, id);
}

// Reads the controls first, so that the step starts from what the user has typed; when that read
// fails, nothing is stepped. Afterwards the fields are written back and the focus goes to the edit
// the spin belongs to.
void CLightsDlg::OnVScroll(int code, int spinId)
{
    if (code != 0 && code != 1)
        return;
    const int sign = code == 0 ? 1 : -1;
    int edit = 0;
    if (spinId >= 6284 && spinId <= 6291) {
        if (!UpdateData(true))
            return;
        std::int16_t& value = intensity[std::size_t(spinId - 6284)];
        value = std::int16_t(StepPercent(value, 5 * sign));
        edit = spinId - 6284 + 6276;
    } else if ((spinId >= 6300 && spinId <= 6307) || (spinId >= 6316 && spinId <= 6323)) {
        if (!UpdateData(true))
            return;
        const bool isHorizontal = spinId <= 6307;
        std::int16_t& value = isHorizontal ? horizontal[std::size_t(spinId - 6300)]
                                           : vertical[std::size_t(spinId - 6316)];
        // 358 up by 5 gives 363, which wraps to 3; exactly 360 and -360 stay as they are.
        value = std::int16_t(WrapSpinAngle(value + 5.0 * sign));
        edit = spinId - 8;
    } else if (spinId == 6352) {
        if (!UpdateData(true))
            return;
        ambient = StepPercent(ambient, 5 * sign);
        edit = 6351;
    } else {
        return;
    }
    UpdateData(false);
    if (m_window)
        m_window->FocusControl(edit);
}



// The dialog works on its own copy: values changes only when DoModal returns 1, so a cancelled run
// leaves the caller's lights untouched.
bool ModelDialogPort::RunLights(LightDialogValues& values)
{
    CLightsDlg dialog;
    dialog.ambient = float(values.ambient);
    for (std::size_t i = 0; i < 8; ++i) {
        dialog.on[i] = values.lights[i].on;
        dialog.intensity[i] = std::int16_t(values.lights[i].percent);
        dialog.horizontal[i] = std::int16_t(values.lights[i].horizontal);
        dialog.vertical[i] = std::int16_t(values.lights[i].vertical);
    }
    if (dialog.DoModal() != 1)
        return false;
    // A typed ambient may have a fraction or lie out of range, so it is clamped and then rounded:
    // 47.6 becomes 48, 130 becomes 100.
    values.ambient = int(std::lround(std::clamp(dialog.ambient, 0.0f, 100.0f)));
    for (std::size_t i = 0; i < 8; ++i) {
        values.lights[i].on = dialog.on[i];
        values.lights[i].percent = dialog.intensity[i];
        values.lights[i].horizontal = dialog.horizontal[i];
        values.lights[i].vertical = dialog.vertical[i];
    }
    return true;
}
