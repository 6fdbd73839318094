// The Qt side of the ports: shared surface pixels, queued and sent commands, timers, the
// pump's held clicks and abort word, message boxes from style words.
#include "platform/qt/QtCommandPoster.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtMessageSink.h"
#include "platform/qt/QtPointerPort.h"
#include "platform/qt/QtRasterDC.h"
#include "platform/qt/QtTimerService.h"
#include "platform/qt/QtViewRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

// Runs the event loop until `done` or the time is up; the loop blocks in between, as idle.
template <class Done> void RunLoopUntil(Done done, int milliseconds = 2000)
{
    QElapsedTimer clock;
    clock.start();
    // The time limit lets a condition that never comes true end in a failed check and not in a
    // hang. The condition is tested between the short loops, so a wait can overrun by about one of
    // them.
    while (!done() && clock.elapsed() < milliseconds) {
        QEventLoop loop;
        // The timer has the local loop as its context, so it can't fire into a loop that is
        // already gone.
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

TEST(QtRasterDC, FactoryImageSharesThePixels)
{
    QtRasterDCFactory factory;
    std::unique_ptr<DeviceContext> dc = factory.CreateRasterDC(16, 8);
    QImage image = ImageOfDC(*dc);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 8));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // constBits is used because the non-const access may detach a QImage into a copy of its own,
    // and the addresses would then differ.
    EXPECT_EQ(static_cast<const void*>(image.constBits()),
              static_cast<const void*>(dc->GetSurface()->pixels.data()));
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 255, 255));
    // The image was fetched before this call and still shows the new pixel. MakeRgb and qRgb order
    // their bytes differently, so the colour is converted on the way into the surface.
    dc->SetPixel(3, 2, MakeRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(image.pixel(3, 2), qRgb(0x12, 0x34, 0x56));

    auto* qtDC = dynamic_cast<QtRasterDC*>(dc.get());
    ASSERT_NE(qtDC, nullptr);
    // The other direction: writing through a QImage detaches it if its data is shared, so Image()
    // has to return one that still writes into the surface itself.
    QImage writable = qtDC->Image();
    writable.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(dc->GetPixel(0, 0), MakeRgb(1, 2, 3));
}

TEST(QtCommandPoster, PostWaitsForTheLoopSendIsImmediate)
{
    QtCommandPoster poster;
    std::vector<std::pair<int, int>> received;
    poster.SetTarget([&](std::uint16_t id, int source) { received.push_back({id, source}); });
    // Posted first but received second: the sent command runs inside its call, while the posted
    // one waits until events are processed. The sources arrive as the numbers 4 for macro and 1
    // for accelerator.
    poster.PostCommand(32771, CMDSRC_MACRO);
    poster.SendCommand(32772, CMDSRC_ACCELERATOR);
    EXPECT_EQ(received, (std::vector<std::pair<int, int>>{{32772, 1}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<std::pair<int, int>>{{32772, 1}, {32771, 4}}));

    // Posts still waiting when the poster goes are dropped, not run on a dead object.
    bool ran = false;
    {
        QtCommandPoster gone;
        gone.SetTarget([&](std::uint16_t, int) { ran = true; });
        gone.PostCommand(1, CMDSRC_MENU);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtTimerService, FiresRepeatedlyUntilKilledFromItsCallback)
{
    QtTimerService timers;
    int fired = 0;
    // The callback kills its own timer on the third tick, so the service must cope with a timer
    // being removed while its callback is still running.
    timers.SetTimer(7, 1, [&] {
        if (++fired == 3)
            timers.KillTimer(7);
    });
    RunLoopUntil([&] { return fired >= 3; });
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timers.IsActive(7));
    // The condition is never true, so this simply waits 30 ms, time enough for a 1 ms timer to
    // fire again if it were still alive.
    RunLoopUntil([] { return false; }, 30);
    EXPECT_EQ(fired, 3);
}

// Counts the presses and releases that really reach the widget. The handlers don't call the base
// class, so the counters are their only effect.
class ClickCounter : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

TEST(QtEventPump, HoldsViewClicksWhilePumpingAndDeliversThemWhenIdle)
{
    ClickCounter view;
    int viewTag = 0;
    // The ports know a view by an opaque address; that of a local int serves as the key here.
    RegisterViewWidget(&viewTag, &view);
    QtEventPump pump;
    EXPECT_FALSE(pump.IsLeftClickWaiting());

    const QPointF at(4, 4);
    // postEvent takes ownership of the event, which is why it is created with new and never
    // deleted here.
    QCoreApplication::postEvent(&view, new QMouseEvent(QEvent::MouseButtonPress, at, at,
                                                       Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(&view, new QMouseEvent(QEvent::MouseButtonRelease, at, at,
                                                       Qt::LeftButton, Qt::NoButton, {}));
    // The press is still in the queue, so the pump notices a waiting click before the view has
    // received it.
    EXPECT_TRUE(pump.IsLeftClickWaiting());
    pump.PumpPendingEvents();
    EXPECT_EQ(view.presses, 0); // not in the middle of the operation

    // Once control is back in a blocking loop, the pump hands over what it held. The release is
    // awaited since it follows the press, and the counts of 1 show that neither is lost or
    // delivered twice.
    RunLoopUntil([&] { return view.releases > 0; });
    EXPECT_EQ(view.presses, 1);
    EXPECT_EQ(view.releases, 1);
    EXPECT_FALSE(pump.IsLeftClickWaiting());

    QCoreApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    // A posted Escape alone is no abort yet; the request is raised when the pump processes the
    // key.
    EXPECT_FALSE(pump.IsAbortRequested());
    pump.PumpPendingEvents();
    EXPECT_TRUE(pump.IsAbortRequested());
    pump.ClearAbort();
    EXPECT_FALSE(pump.IsAbortRequested());
    // The view is a local object, so its entry is removed before the view is destroyed.
    UnregisterViewWidget(&view);
}

TEST(QtPointerPort, WarpsAndClicksRegisteredViews)
{
    ClickCounter view;
    int viewTag = 0;
    RegisterViewWidget(&viewTag, &view);
    QtPointerPort pointer;
    pointer.SetCursorPos({40, 30});
    EXPECT_EQ(pointer.GetCursorPos(), (DCPoint{40, 30}));
    // Where the unshown view lies on the screen is not assumed; only the way there and back must
    // give the same point.
    const DCPoint screen = pointer.ClientToScreen(&viewTag, {5, 6});
    EXPECT_EQ(pointer.ScreenToClient(&viewTag, screen), (DCPoint{5, 6}));
    // The press and release arrive within the call, as no event loop runs before the counters are
    // read.
    pointer.SynthesizeClick(&viewTag, {5, 6}, 0);
    EXPECT_EQ(view.presses, 1);
    EXPECT_EQ(view.releases, 1);
    int unknownTag = 0;
    // A tag that was never registered is tolerated: the click goes nowhere, and the conversion
    // returns its point unchanged.
    pointer.SynthesizeClick(&unknownTag, {5, 6}, 0);
    EXPECT_EQ(pointer.ClientToScreen(&unknownTag, {5, 6}), (DCPoint{5, 6}));
    UnregisterViewWidget(&view);
    EXPECT_EQ(FindViewWidget(&viewTag), nullptr);
}

TEST(QtMessageSink, BoxesFromStyleWords)
{
    struct Case {
        unsigned style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    };
    using B = QMessageBox::StandardButton;
    // A style word combines a button set, an icon and a default button. Without a default flag the
    // first button is the default; MB_DEFBUTTON2 picks the second, which is No in a Yes/No box.
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, B::Ok, QMessageBox::Warning, B::Ok},
        {MB_OKCANCEL | MB_ICONINFORMATION, B::Ok | B::Cancel, QMessageBox::Information, B::Ok},
        {MB_YESNOCANCEL | MB_ICONQUESTION, B::Yes | B::No | B::Cancel, QMessageBox::Question,
         B::Yes},
        {MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2, B::Yes | B::No, QMessageBox::Critical, B::No},
        {MB_ABORTRETRYIGNORE, B::Abort | B::Retry | B::Ignore, QMessageBox::NoIcon, B::Abort},
        {MB_RETRYCANCEL, B::Retry | B::Cancel, QMessageBox::NoIcon, B::Retry},
    };
    for (const Case& c : cases) {
        // Texts are passed in Windows-1252 and must show as Unicode in the box. The literal is
        // split so that the "e" isn't read as part of the hex escape.
        std::unique_ptr<QMessageBox> box = CreateMessageBox("Tarvendix 3-D",
                                                            "Gr\xF6\xDF"
                                                            "e 90\xB0",
                                                            c.style, nullptr);
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.style;
        EXPECT_EQ(box->windowTitle(), QString("Tarvendix 3-D"));
        EXPECT_EQ(box->text(), QString::fromUtf8("Gr\u00f6\u00dfe 90\u00b0"));
    }
    // NoButton stands for a box that ended without a button being chosen, and it is answered like
    // Cancel.
    const std::pair<B, int> answers[] = {
        {B::Ok, IDOK},       {B::Cancel, IDCANCEL}, {B::Yes, IDYES},       {B::No, IDNO},
        {B::Abort, IDABORT}, {B::Retry, IDRETRY},   {B::Ignore, IDIGNORE}, {B::NoButton, IDCANCEL}};
    for (const auto& [button, answer] : answers)
        EXPECT_EQ(AnswerOfButton(button), answer);
}

} // namespace
