// The desktop's palette read into the system colours the owner-drawn controls paint with.
#include "platform/qt/QtSystemColors.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

#include "platform/SystemColors.h"

// Copies nine palette roles into the system colour table and keeps them in step with the desktop.
// FollowDesktopPalette reads the palette at once, then puts one event filter on the application.
// On a palette change the filter reads the colours again and asks the top-level windows to
// repaint.
void ReadDesktopSystemColors(const QPalette& palette)
{
    const struct {
        int index;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    } roles[] = {
        {COLOR_WINDOW, QPalette::Active, QPalette::Base},
        {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
        {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
        {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
        {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
        {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
        {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
        {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
        {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    };
    for (const auto& r : roles) {
        const QColor c = palette.color(r.group, r.role);
        SetSysColor(r.index, MakeRgb(c.red(), c.green(), c.blue()));
    }
}

namespace {

class PaletteFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application also sees events meant for other objects, so the target is
        // checked to react once per change. The colours are set before any repaint is asked for.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            ReadDesktopSystemColors(QApplication::palette());
            for (QWidget* w : QApplication::topLevelWidgets())
                w->update();
        }
        // The event is passed on, so Qt's own handling still happens.
        return false;
    }
};

} // namespace

void FollowDesktopPalette()
{
    // Needs an existing application object; without one nothing is read or installed.
    if (!qApp)
        return;
    ReadDesktopSystemColors(QApplication::palette());
    // Further calls read the palette again but add no second filter. The application is the
    // follower's parent and deletes it.
    static PaletteFollower* follower = nullptr;
    if (!follower) {
        follower = new PaletteFollower(qApp);
        qApp->installEventFilter(follower);
    }
}
