// What a playing program hands the command it posted: its points and the number it wants.
#pragma once

#include <cstdint>

class CTarvDoc;

// Enters the points a program gave for the command as the command's points.
void ApplyMacroPoints(CTarvDoc& doc, std::uint16_t id);
// The number of points a program asked for (command 10370).
int GetRunnerPointsWanted(const CTarvDoc& doc);
