// The Qt command poster.
#include "platform/qt/QtCommandPoster.h"

#include <QMetaObject>

void QtCommandPoster::PostCommand(std::uint16_t id, int source)
{
    QMetaObject::invokeMethod(
        &m_context, [this, id, source] { SendCommand(id, source); }, Qt::QueuedConnection);
}

void QtCommandPoster::SendCommand(std::uint16_t id, int source)
{
    // A copy: the handler may set another target.
    if (Target target = m_target)
        target(id, source);
}
