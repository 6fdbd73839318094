// Message boxes and the beep, as the core asks for them.
#pragma once

#include <string>

// Buttons and icons of a message box (values as the drawing code has always passed them).
enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_DEFBUTTON2 = 0x0100,
};

// Answers of a message box.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Title and text are Windows-1252 bytes; returns the answer (IDOK ...).
    virtual int ShowMessage(const std::string& title, const std::string& text, unsigned style) = 0;
    virtual void Beep() = 0;
};

// The sink the program reports through; the shell installs its own, tests a fake.
MessageSink& GetMessageSink();
void SetMessageSink(MessageSink* sink); // null restores the default (which answers IDOK silently)

// Shortcut with the program's title "Tarvendix 3-D".
int TarvMessageBox(const std::string& text, unsigned style = MB_OK | MB_ICONEXCLAMATION);
