// A program's windows offscreen with real events: the input dialog, the text window, ANYKEY's
// wait and the recording options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <functional>

#include "doc/CTarvApp.h"
#include "macro/MacroRecorder.h"
#include "ui/ProgramWindows.h"

namespace {

// Runs what a user does once the modal dialog is up.
void WhenModal(std::function<void(QWidget&)> act)
{
    // The timer lives on the heap because this function returns before the dialog exists. Call it
    // ahead of the blocking call that opens the dialog: that dialog's own event loop then fires
    // the timer every 5 ms until a visible modal widget is found.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        // Stopped before act runs, so events handled inside act cannot start it a second time.
        // Deletion is deferred because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        act(*modal);
    });
    timer->start(5);
}

// Key presses with their text, as a keyboard layout with umlauts gives them.
void TypeText(QWidget* widget, const QString& text)
{
    // The key code is left unknown since the line edit inserts the event's text, so letters such
    // as ö need no key of their own.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Gives null when the dialog has no button box or the box lacks that button.
QPushButton* StandardButton(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box != nullptr ? box->button(which) : nullptr;
}

TEST(ProgramWindows, InputDialogTakesTextOkCancelAndEscape)
{
    struct Case {
        const char* typed;
        int finish; // Qt key, or 0 for a click on Cancel
        bool accepted;
        bool escape;
        std::string text;
    };
    // The expected text is in single bytes. Octal escapes are used because in a hex escape for ß
    // the following "e" would be read as another hex digit.
    const Case cases[] = {
        {"12.5", Qt::Key_Return, true, false, "12.5"},
        {"Größe", Qt::Key_Return, true, false, "Gr\366\337e"},
        {"x", Qt::Key_Escape, false, true, "vorher"},
        {"x", 0, false, false, "vorher"},
    };
    QtProgramWindows windows;
    for (const Case& c : cases) {
        // Armed before AskProgramInput blocks. Capturing c by reference holds because the dialog
        // is over before the loop moves to the next row.
        WhenModal([&c](QWidget& dialog) {
            auto* prompt = dialog.findChild<QLabel*>("6212");
            auto* edit = dialog.findChild<QLineEdit*>("6211");
            ASSERT_NE(prompt, nullptr);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(prompt->text(), QString::fromUtf8("Länge?"));
            TypeText(edit, QString::fromUtf8(c.typed));
            if (c.finish != 0)
                QTest::keyClick(edit, Qt::Key(c.finish));
            else
                QTest::mouseClick(StandardButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        // The starting text is also what the Escape and Cancel rows expect back: typing "x" must
        // not reach the caller unless the input is accepted.
        std::string text = "vorher";
        bool escape = false;
        // Escape and Cancel both return false, so the escape flag is what tells them apart.
        EXPECT_EQ(windows.AskProgramInput("L\xE4nge?", text, escape), c.accepted) << c.typed;
        EXPECT_EQ(escape, c.escape) << c.typed;
        EXPECT_EQ(text, c.text) << c.typed;
    }
}

TEST(ProgramWindows, TextWindowKeepsWhatWasWrittenAndClears)
{
    QtProgramWindows windows;
    windows.CreateTextWindow(2, 10);
    CProgramTextWindow* window = windows.TextWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QSize size = window->Surface().size();
    ASSERT_FALSE(size.isEmpty());
    // The window was created with 2 rows of 10 columns, so the cell size follows from dividing the
    // surface.
    const int cellWidth = size.width() / 10;
    const int cellHeight = size.height() / 2;
    // Red on yellow in the second and third cell of the first row.
    windows.DrawTextWindowText(2, 1, "WW", 0x020000FF, 0x0200FFFF);
    const QImage& surface = window->Surface();
    // Background must be exact yellow, while red is a range because glyph edges may be blended.
    // Other blends inside the cells are not counted, but a single non-white pixel outside them
    // fails the test.
    int red = 0, yellow = 0, elsewhere = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = surface.pixel(x, y);
            const bool inCells = y < cellHeight && x >= cellWidth && x < 3 * cellWidth;
            if (!inCells)
                elsewhere += p != qRgb(255, 255, 255);
            else if (p == qRgb(255, 255, 0))
                ++yellow;
            else if (qRed(p) > 128 && qGreen(p) < 128 && qBlue(p) < 128)
                ++red;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(elsewhere, 0);
    // What the widget shows after a repaint is its own surface: a covered part comes back.
    window->hide();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // QImage comparison also looks at the format, so the grabbed image is converted to RGB32
    // first.
    EXPECT_EQ(window->grab().toImage().convertToFormat(QImage::Format_RGB32), surface);
    windows.ClearTextWindow();
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(window->Surface(), white);
    windows.DestroyTextWindow();
    EXPECT_EQ(windows.TextWindow(), nullptr);
}

TEST(ProgramWindows, AnyKeyGivesTheKeysCodeAndNoAcceleratorRuns)
{
    QWidget main;
    main.resize(200, 100);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Qt matches shortcuts against the active window, so without this the accelerators could stay
    // silent for the wrong reason.
    QApplication::setActiveWindow(&main);
    // K and Enter are accelerators of the drawing: ANYKEY still takes them.
    int accelerators = 0;
    for (QKeySequence keys : {QKeySequence(Qt::Key_K), QKeySequence(Qt::Key_Return)}) {
        auto* shortcut = new QShortcut(keys, &main);
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++accelerators; });
    }
    struct Case {
        int key; // 0: a mouse button
        int code;
    };
    // Letters and digits give their character code, for example A gives 0x41, while the other keys
    // give Windows virtual-key codes, such as 0x25 for Left. A mouse button gives 0.
    const Case cases[] = {
        {Qt::Key_A, 0x41},  {Qt::Key_5, 0x35},    {Qt::Key_K, 0x4B},      {Qt::Key_Return, 0x0D},
        {Qt::Key_F2, 0x71}, {Qt::Key_Left, 0x25}, {Qt::Key_Escape, 0x1B}, {0, 0}};
    auto click = [&main] {
        // The event queue takes ownership of a posted event, so it must come from new. Posting
        // also leaves delivery to the event loop that WaitForKey runs.
        QApplication::postEvent(&main,
                                new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5),
                                                QPointF(main.mapToGlobal(QPoint(5, 5))),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    QtProgramWindows windows;
    for (const Case& c : cases) {
        // The delay lets WaitForKey start before the input arrives.
        QTimer::singleShot(10, &main, [&main, c, click] {
            if (c.key == 0)
                click();
            else
                QApplication::postEvent(&main,
                                        new QKeyEvent(QEvent::KeyPress, c.key, Qt::NoModifier));
        });
        // A key that never arrives fails the row instead of waiting for ever.
        QTimer rescue;
        // The rescue click makes the wait return 0, which differs from the code expected in every
        // key row.
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, click);
        rescue.start(2000);
        EXPECT_EQ(windows.WaitForKey(), c.code) << c.key;
        rescue.stop();
    }
    EXPECT_EQ(accelerators, 0);
    // Without the wait the accelerator runs: the shortcuts above are live.
    QApplication::postEvent(&main, new QKeyEvent(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier));
    // Delivers the posted K, which raises the count from 0 to 1.
    QApplication::processEvents();
    EXPECT_EQ(accelerators, 1);
}

TEST(ProgramWindows, MacroOptionsDialogCopiesBackOnlyOnOk)
{
    CTarvApp& app = GetTarvApp();
    struct Case {
        const char* clicked; // the box the user clicks
        bool ok;
        std::int16_t colour, layer, points, parameters;
    };
    // Every row starts with all four options at 1. Clicking 6519 and then OK turns points to 0,
    // and 6517 does the same for parameters. The 6520 row unticks its box but cancels, so all four
    // stay 1.
    const Case cases[] = {
        {"6519", true, 1, 1, 0, 1},
        {"6520", false, 1, 1, 1, 1},
        {"6517", true, 1, 1, 1, 0},
    };
    QtProgramWindows windows;
    // The port points to a local object and has to be cleared before that object goes out of
    // scope.
    SetProgramWindowPort(&windows);
    for (const Case& c : cases) {
        // The options are shared application state, so they are reset here to keep one row's
        // result out of the next.
        app.RecordColor = app.RecordLayer = app.RecordPoints = app.RecordParameters = 1;
        WhenModal([&c](QWidget& dialog) {
            // All four boxes must open ticked, matching the options just set to 1. This also means
            // the single click below unticks its box.
            for (const char* id : {"6520", "6516", "6519", "6517"}) {
                auto* box = dialog.findChild<QCheckBox*>(id);
                ASSERT_NE(box, nullptr) << id;
                EXPECT_TRUE(box->isChecked()) << id;
            }
            auto* box = dialog.findChild<QCheckBox*>(c.clicked);
            // Clicks near the left edge, on the indicator, since the middle of a wide box may lie
            // beyond its caption.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            QTest::mouseClick(
                StandardButton(dialog, c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
        EXPECT_EQ(RunMacroOptionsDialog(), c.ok ? 1 : 0) << c.clicked;
        EXPECT_EQ(app.RecordColor, c.colour) << c.clicked;
        EXPECT_EQ(app.RecordLayer, c.layer) << c.clicked;
        EXPECT_EQ(app.RecordPoints, c.points) << c.clicked;
        EXPECT_EQ(app.RecordParameters, c.parameters) << c.clicked;
    }
    SetProgramWindowPort(nullptr);
    // Leaves the shared options at 1 for the tests that follow.
    app.RecordColor = app.RecordLayer = app.RecordPoints = app.RecordParameters = 1;
}

} // namespace
