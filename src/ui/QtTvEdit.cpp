// The number field widget: the typing flag, 10033 on leaving, no accelerator while focused.
#include "ui/QtTvEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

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
    // Navigation keys leave the field untouched; any other key counts as typing.
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        m_edit.OnKeyDown();
    QLineEdit::keyPressEvent(event);
}

void QtTvEdit::focusOutEvent(QFocusEvent* event)
{
    // The parent reads the field before the focus has moved on.
    if (m_edit.OnKillFocus() && m_edited)
        m_edited(m_id);
    QLineEdit::focusOutEvent(event);
}
