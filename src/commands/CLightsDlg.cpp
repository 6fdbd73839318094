// The lighting dialog: its exchange and its spin controls.
#include "commands/CLightsDlg.h"

#include "commands/CommandDialogs.h"

#include "platform/PaneWindow.h"

// Edits eight lights, each with a switch, an intensity and two angles, in a modal dialog.
// RunLights copies the caller's values in, runs the dialog and copies the lights back if it ends
// with 1. In between, DoDataExchange moves values between members and controls, and spin clicks
// arrive through OnControlNotify, which passes them to OnVScroll as code 0 for up and 1 for down.
CLightsDlg::CLightsDlg(void*) : CCommandDialog(4014) {}

CLightsDlg::~CLightsDlg() = default;

void CLightsDlg::DoDataExchange(CDataExchange& dx)
{
    // The ambient field is filled but never read: OK leaves the caller's value alone.
    if (!dx.Saving()) {
        float shown = ambient;
        dx.Text(6351, shown);
    }
    // Control ids run in blocks with one id per light: light 3 uses 6271, 6279, 6295 and 6311.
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

void CLightsDlg::OnVScroll(int code, int spinId)
{
    if (code != 0 && code != 1)
        return;
    const int sign = code == 0 ? 1 : -1;
    int edit = 0;
    if (spinId >= 6284 && spinId <= 6291) {
        // Typed text is read into the members first; otherwise the refill at the end would
        // overwrite edits not yet taken over. If the read fails, the click changes nothing.
        if (!UpdateData(true))
            return;
        std::int16_t& value = intensity[std::size_t(spinId - 6284)];
        // Steps of 5, held within 0 to 100: 98 goes up to 100, and 3 goes down to 0.
        int next = value + 5 * sign;
        if (next < 1)
            next = 0;
        if (next > 100)
            next = 100;
        value = std::int16_t(next);
        edit = spinId - 6284 + 6276;
    } else if ((spinId >= 6300 && spinId <= 6307) || (spinId >= 6316 && spinId <= 6323)) {
        if (!UpdateData(true))
            return;
        const bool isHorizontal = spinId <= 6307;
        std::int16_t& value = isHorizontal ? horizontal[std::size_t(spinId - 6300)]
                                           : vertical[std::size_t(spinId - 6316)];
        value = std::int16_t(WrapSpinAngle(value + 5.0 * sign));
        // In both angle blocks the edit field lies 8 ids below its spin: 6300 leads to 6292, 6316
        // to 6308.
        edit = spinId - 8;
    } else {
        return; // the ambient spin 6352 and anything else
    }
    UpdateData(false);
    if (m_window)
        m_window->FocusControl(edit);
}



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
    // On any other result the caller's lights stay untouched.
    if (dialog.DoModal() != 1)
        return false;
    for (std::size_t i = 0; i < 8; ++i) {
        values.lights[i].on = dialog.on[i];
        values.lights[i].percent = dialog.intensity[i];
        values.lights[i].horizontal = dialog.horizontal[i];
        values.lights[i].vertical = dialog.vertical[i];
    }
    return true;
}
