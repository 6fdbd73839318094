// The move-to-layer dialog (4074): which layer the current layer's entities go to.
#pragma once

#include <cstdint>

#include "commands/CommandPane.h"

class CMoveLayerDlg : public CCommandDialog {
public:
    explicit CMoveLayerDlg(int currentLayer);
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
    std::int16_t chosenLayer = -1;

private:
    int m_currentLayer;
};
