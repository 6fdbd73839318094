// The desktop's palette read into the system colours the owner-drawn controls paint with.
#pragma once

class QPalette;

// Sets every system colour from the palette's role for it (button face from Button, shadow
// from Dark, highlight from Light, grey text from the disabled text, ...). The program reads
// the desktop's palette once at start-up; without this call the classic colours stay.
void ReadDesktopSystemColors(const QPalette& palette);

// Reads the application's palette now and again whenever the desktop changes it, repainting
// every window then (the program's answer to a system colour change).
void FollowDesktopPalette();
