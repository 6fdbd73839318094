// The main tool bar: file, clipboard, print and display buttons and the ten program buttons.
#include "ui/MainToolBar.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPixmap>
#include <QToolButton>

#include "bars/ToolGroups.h"
#include "doc/AppStartup.h"
#include "platform/CommandPoster.h"
#include "ui/ButtonFace.h"
#include "ui/QtBubble.h"
#include "ui/QtToolImages.h"

QPixmap ToolStripImage(int bitmap, int index)
{
    const QPixmap strip = ToolStripPixmap(bitmap);
    if (index < 0 || (index + 1) * 16 > strip.width() || strip.height() < 15)
        return QPixmap();
    // The table draws on the classic silver; the desktop's face may differ.
    return OnButtonFacePixmap(strip.copy(index * 16, 0, 16, 15));
}

CTvToolBar::CTvToolBar(QWidget* parent) : QToolBar(parent)
{
    // The pane of a running command lies over this bar; it finds it by this name.
    setObjectName(QStringLiteral("toolbar-0xE800"));
    // Our own dock zones decide where bars go: Qt neither moves nor floats this one.
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 15));
    setFixedHeight(kMainToolBarHeight);
    setContentsMargins(0, 0, 0, 0);
    int image = 0;
    int slot = -1;
    for (std::uint16_t id : MainToolBarIds()) {
        ++slot;
        if (id == 0) {
            addSeparator();
            continue;
        }
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("button-%1").arg(id));
        button->setFixedSize(27, 27);
        button->setIcon(QIcon(ToolStripImage(kMainToolBarBitmap, image++)));
        button->setIconSize(QSize(16, 15));
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("slot", slot);
        button->setProperty("command", int(id));
        button->installEventFilter(this);
        // The bar's update pass never greys a button: every click posts its command.
        connect(button, &QToolButton::clicked, this,
                [id] { GetCommandPoster().PostCommand(id, 0); });
        addWidget(button);
    }
}

QToolButton* CTvToolBar::Button(std::uint16_t id) const
{
    return findChild<QToolButton*>(QStringLiteral("button-%1").arg(id));
}

int CTvToolBar::ButtonCount() const
{
    int n = 0;
    for (QToolButton* b : findChildren<QToolButton*>())
        n += b->objectName().startsWith(QStringLiteral("button-")) ? 1 : 0;
    return n;
}

void CTvToolBar::OnUpdateCmdUI(CTarvView* view)
{
    std::vector<std::uint16_t> ids;
    for (std::uint16_t id : MainToolBarIds())
        if (id != 0)
            ids.push_back(id);
    QueryDocumentCommands(view, ids);
    for (std::uint16_t id : ids)
        if (QToolButton* button = Button(id))
            button->setEnabled(true);
}

bool CTvToolBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button)
        return QToolBar::eventFilter(watched, event);
    const QPoint cursor = QCursor::pos();
    // Tips only for the active window's bars (none active: the program starts up).
    const bool active = QApplication::activeWindow() == nullptr || window()->isActiveWindow();
    switch (event->type()) {
    case QEvent::Enter:
        SharedToolTips().BarMouseMove(active, false, UnderMouse::ThisBar,
                                      button->property("slot").toInt(),
                                      std::uint16_t(button->property("command").toInt()),
                                      {cursor.x(), cursor.y()});
        break;
    case QEvent::Leave:
        SharedToolTips().BarMouseMove(active, false, UnderMouse::ThisBar, -1, 0,
                                      {cursor.x(), cursor.y()});
        break;
    case QEvent::MouseButtonPress: SharedToolTips().KeyOrClick(); break;
    default: break;
    }
    return QToolBar::eventFilter(watched, event);
}

void CTvToolBar::leaveEvent(QEvent* event)
{
    // Out of the bar: the next tip waits its full second again.
    SharedToolTips().KeyOrClick();
    QToolBar::leaveEvent(event);
}
