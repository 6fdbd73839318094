// The application object's core half: the current drawing settings and the directories.
#pragma once

#include <cstdint>
#include <string>

class CTarvApp {
public:
    CTarvApp();

    // ---- settings table, main frame hooks (application settings) ----

    // ---- fonts and text styles ----
};

// The one application object.
CTarvApp& GetTarvApp();
