// The scale factors the last variable extrusion built with, kept for the macro recorder.
#pragma once

#include <span>

// Copies the first count factors of the extrusion scale list (the build resets the list
// before the recorder writes the command).
void NoteExtrusionScales(int count);
// The factors noted by the last variable extrusion; empty when none was built.
std::span<const float> NotedExtrusionScales();
