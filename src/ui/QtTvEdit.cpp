// The number field widget: the typing flag, 10033 on leaving, no accelerator while focused.
#include "ui/QtTvEdit.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWindow>

#include "doc/CMainFrame.h"
#include "platform/PointerPort.h"
#include "platform/TextCodec.h"

QtTvEdit::QtTvEdit(int id, QWidget* parent) : QLineEdit(parent), m_id(id), m_edit(this)
{
    setObjectName(QStringLiteral("control-%1").arg(id));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit.OnCreate(true);
}

std::string QtTvEdit::GetFieldText() const
{
    return Utf8ToCp1252(text().toStdString());
}

void QtTvEdit::SetFieldText(const std::string& text)
{
    setText(QString::fromStdString(Cp1252ToUtf8(text)));
}

bool QtTvEdit::event(QEvent* event)
{
    // While the field has the focus every key is its own: no shortcut of the frame fires.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void QtTvEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_borrowed && key == Qt::Key_Escape) {
        // Esc drops what was typed and hands the keys back.
        m_edit.OnKillFocus();
        setText(m_before);
        GiveBackFocus();
        return;
    }
    // Navigation keys leave the field untouched; any other key counts as typing.
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        m_edit.OnKeyDown();
    QLineEdit::keyPressEvent(event);
    if (m_borrowed && (key == Qt::Key_Return || key == Qt::Key_Enter))
        GiveBackFocus();
}

void QtTvEdit::mousePressEvent(QMouseEvent* event)
{
    BorrowFocus();
    QLineEdit::mousePressEvent(event);
}

void QtTvEdit::BorrowFocus()
{
    QWidget* box = window();
    QWindow* handle = box->windowHandle();
    if (!handle || !(handle->flags() & Qt::WindowDoesNotAcceptFocus))
        return;
    // The platform window alone changes: the box stays mapped where it is.
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    m_borrowed = true;
    m_before = text();
    box->activateWindow();
    setFocus(Qt::MouseFocusReason);
}

void QtTvEdit::GiveBackFocus()
{
    if (!m_borrowed)
        return;
    m_borrowed = false;
    QWidget* box = window();
    if (QWindow* handle = box->windowHandle())
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    if (owner)
        owner->activateWindow();
    CMainFrame* frame = GetMainFrame();
    if (CTarvView* view = frame ? frame->GetActiveChildView() : nullptr)
        GetPointerPort().SetFocusToView(view);
    else if (owner)
        owner->setFocus(Qt::OtherFocusReason);
}

void QtTvEdit::focusOutEvent(QFocusEvent* event)
{
    // The parent reads the field before the focus has moved on.
    if (m_edit.OnKillFocus() && m_edited)
        m_edited(m_id);
    QLineEdit::focusOutEvent(event);
    if (!m_borrowed)
        return;
    m_borrowed = false;
    // Tab to the box's next field keeps the keys there; a click elsewhere ends the editing
    // and the box goes back to taking no focus.
    auto* next = dynamic_cast<QtTvEdit*>(QApplication::focusWidget());
    if (next && next != this && next->window() == window()) {
        next->m_borrowed = true;
        next->m_before = next->text();
    } else if (QWindow* handle = window()->windowHandle()) {
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
}
