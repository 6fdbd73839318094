// Message boxes and the beep through Qt.
#pragma once

#include "platform/MessageSink.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

// A message box set up from the first platform's style word: buttons (low nibble), icon
// (MB_ICON...), the second button as default with MB_DEFBUTTON2. Title and text are
// Windows-1252 bytes.
std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& title, const std::string& text,
                                              unsigned style, QWidget* parent);
// The IDxxx answer of a button of such a box (IDCANCEL for anything else).
int AnswerOfButton(QMessageBox::StandardButton button);

class QtMessageSink : public MessageSink {
public:
    // The window the boxes are modal to (the main frame); may be set later or be null.
    void SetParentWidget(QWidget* parent) { m_parent = parent; }
    int ShowMessage(const std::string& title, const std::string& text, unsigned style) override;
    void Beep() override;

private:
    QPointer<QWidget> m_parent;
};
