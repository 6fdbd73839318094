// The print job's abort word and procedure, which every loop that draws onto a printer asks.
#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"

// The main frame's abort word (a word of our own without a main frame).
std::int16_t& PrintAbortWord();

// Lets waiting events through while the abort word is clear; 0 to abort.
int PrintAbortProc(DeviceContext* dc, int code);
