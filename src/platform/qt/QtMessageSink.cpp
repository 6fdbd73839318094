// Message boxes from style words, answers as IDxxx.
#include "platform/qt/QtMessageSink.h"

#include "platform/TextCodec.h"

#include <QApplication>

namespace {

// Builds a message box from a style word, shows it and turns the chosen button into an answer
// number. ShowMessage is the path through it: CreateMessageBox decodes the style, exec waits for
// the user, and AnswerOfButton maps the button back. Titles and texts come in as Windows-1252
// bytes and are converted before Qt gets them.
QString FromCp1252(const std::string& bytes)
{
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& title, const std::string& text,
                                              unsigned style, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(FromCp1252(title));
    box->setText(FromCp1252(text));
    // The icon is one number held in bits 4 to 7, not a set of flags, so the masked value is
    // compared whole.
    switch (style & 0xF0) {
    case MB_ICONHAND:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    using B = QMessageBox::StandardButton;
    // The order in this list matters, because the default button is picked by index: MB_YESNO with
    // MB_DEFBUTTON2 starts on No.
    std::vector<B> buttons;
    switch (style & 0x0F) {
    case MB_OKCANCEL:
        buttons = {B::Ok, B::Cancel};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {B::Abort, B::Retry, B::Ignore};
        break;
    case MB_YESNOCANCEL:
        buttons = {B::Yes, B::No, B::Cancel};
        break;
    case MB_YESNO:
        buttons = {B::Yes, B::No};
        break;
    case MB_RETRYCANCEL:
        buttons = {B::Retry, B::Cancel};
        break;
    default:
        buttons = {B::Ok};
        break;
    }
    QMessageBox::StandardButtons all;
    for (B b : buttons)
        all |= b;
    box->setStandardButtons(all);
    // A box with a single button ignores MB_DEFBUTTON2, which keeps the index inside the list.
    const size_t defaultIndex = (style & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box->setDefaultButton(buttons[defaultIndex]);
    // Escape answers Cancel where there is one, else (OK alone) OK; Yes/No and
    // Abort/Retry/Ignore cannot be escaped, as on the first platform.
    if (all & B::Cancel)
        box->setEscapeButton(B::Cancel);
    else if (buttons.size() == 1)
        box->setEscapeButton(B::Ok);
    return box;
}

int AnswerOfButton(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int QtMessageSink::ShowMessage(const std::string& title, const std::string& text, unsigned style)
{
    // The guarded pointer turns null when the parent widget is destroyed, and the box then opens
    // without a parent.
    std::unique_ptr<QMessageBox> box = CreateMessageBox(title, text, style, m_parent.data());
    box->exec();
    return AnswerOfButton(box->standardButton(box->clickedButton()));
}

void QtMessageSink::Beep()
{
    QApplication::beep();
}
