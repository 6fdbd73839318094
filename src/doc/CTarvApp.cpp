// The application object's construction and the one instance.
#include "doc/CTarvApp.h"

CTarvApp::CTarvApp()
{
    NativeClipboardFormat = RegisterClipboardFormat(kNativeClipboardFormatName);
    BackgroundColor2 = BackgroundColor;
    // The printer device mode handed over when the printer set-up holds none.
    PrintDevMode.assign(68, 0);
}

CTarvApp& GetTarvApp()
{
    static CTarvApp app;
    return app;
}
