// The lighting dialog "Beleuchtung" (4014): eight lights with on flag, intensity and angles.
#pragma once

#include <array>
#include <cstdint>

#include "commands/CommandPane.h"

class CLightsDlg : public CCommandDialog {
public:
    explicit CLightsDlg(void* parent = nullptr);
    ~CLightsDlg() override;

    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnControlNotify(int id, ControlNotify code) override;
    // A spin control's arrow: code 0 up, 1 down; other codes and ids change nothing.
    void OnVScroll(int code, int spinId);

    // Filled by the caller before the run, read back after OK.
    float ambient = 0.0f; // field 6351, whole percent
    std::array<std::int16_t, 8> on{};
    std::array<std::int16_t, 8> intensity{};  // whole percent
    std::array<std::int16_t, 8> horizontal{}; // whole degrees
    std::array<std::int16_t, 8> vertical{};
};

// The same wrap of an angle that every spin of the lights and camera dialogs uses.
inline double WrapSpinAngle(double angle)
{
    if (angle > 360.0)
        return angle - 360.0;
    if (angle < -360.0)
        return angle + 360.0;
    return angle;
}
