// The standard colour and font choosers the core opens; the default cancels both.
#pragma once

#include <string>

#include "platform/DeviceContext.h"

struct FontChoice {
    std::string faceName; // Windows-1252
    int weight = 400;
    bool italic = false;
};

class ChooserPort {
public:
    virtual ~ChooserPort() = default;
    // rgb: the colour shown first (0x00bbggrr), the chosen one on OK.
    virtual bool ChooseColor(ColorRef& rgb)
    {
        (void)rgb;
        return false;
    }
    // Screen fonts with effects; false on Cancel.
    virtual bool ChooseFont(FontChoice& font)
    {
        (void)font;
        return false;
    }
};

inline ChooserPort*& ChooserPortSlot()
{
    static ChooserPort* installed = nullptr;
    return installed;
}

inline ChooserPort& GetChooserPort()
{
    static ChooserPort cancelling;
    return ChooserPortSlot() ? *ChooserPortSlot() : cancelling;
}

// Null restores the default.
inline void SetChooserPort(ChooserPort* port)
{
    ChooserPortSlot() = port;
}
