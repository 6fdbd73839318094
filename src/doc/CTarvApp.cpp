// The application object's construction and the one instance.
#include "doc/CTarvApp.h"

CTarvApp::CTarvApp() = default;

CTarvApp& GetTarvApp()
{
    static CTarvApp app;
    return app;
}
