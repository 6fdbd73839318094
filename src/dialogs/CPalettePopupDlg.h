// The palette pop-up of the options dialog: a colour for a layer, the screen grid or a material.
#pragma once

#include <cstdint>

#include "commands/CommandPane.h"
#include "platform/DeviceContext.h"

class COptionsDialog;

class CPalettePopupDlg : public CDialogModel {
public:
    enum Mode : int { kLayerColor = 1, kGridColor = 2, kMaterialColor = 3 };
    enum : int { kList = 6061, kItemSize = 12, kSide = 194 };

    CPalettePopupDlg(COptionsDialog& owner, int mode);

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { Close(); }
    void OnControlNotify(int id, ControlNotify code) override;
    // A pick (list selection change): applies the entry's colour by mode.
    void OnSelChange(int index);
    void Close();

    int Mode() const { return m_mode; }
    // The entry selected at first: -1 when there is nothing to match (an empty layer).
    int InitialSelection() const;
    // The palette-relative colour value of entry index (item data).
    static ColorRef ItemColor(int index);
    bool Closed() const { return m_closed; }

private:
    COptionsDialog& m_owner;
    int m_mode;
    bool m_closed = false;
};

// Where the pop-up goes: its top-left corner at the button's top-right corner; to the left of
// the button when it would leave the screen on the right; its bottom at the button's bottom
// when it would leave at the bottom.
DCPoint PlacePalettePopup(const DCRect& button, DCSize popup, DCSize screen);
