// Copy and Paste through the desktop clipboard, its MIME types, and the view's keys as Qt key
// events on a view widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include "ProgramDriving.h"
#include "commands/CommandEngine.h"
#include "commands/PointInput.h"
#include "doc/AppStartup.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/ClipboardPort.h"
#include "platform/qt/QtClipboard.h"

namespace {

// Runs copy, paste and key presses through the started program and reads the results from the
// document and the desktop clipboard. The clipboard is reached both through Qt and through the
// program's own port, so what one side writes can be checked from the other. The fixture starts a
// program for each test and hands out its first view and document. Commands are dispatched by
// number at the main window, and pending events are processed before most results are read. Points
// are built with a fourth component of 1.
PointRecord P(double x, double y, double z)
{
    return {x, y, z, 1.0};
}

// A fatal failure in SetUp keeps the test body from running, so the tests use widget and doc
// without checking them again. Both pointers are only borrowed from the running program.
class ClipboardAndKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(""));
        widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        doc = widget->View().GetDocument();
        ASSERT_NE(doc, nullptr);
    }
    // Sends press and release straight to the canvas, so no keyboard focus is needed. sendEvent
    // delivers at once and takes no ownership, which is why the events can live on the stack.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget->Canvas(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(widget->Canvas(), &release);
        QApplication::processEvents();
    }
    TarvApplication program;
    ViewWidget* widget = nullptr;
    CTarvDoc* doc = nullptr;
};

} // namespace

TEST_F(ClipboardAndKeysTest, CopyThenPasteThroughTheDesktopClipboardPlacesOnlyTheMarked)
{
    const PointRecord a[2] = {P(0, 0, 0), P(10, 5, 0)};
    // The second line stays unmarked and lies far from the first, so it would show in the
    // preview's box and in the entity count if it were copied too.
    const PointRecord b[2] = {P(100, 100, 0), P(120, 100, 0)};
    ASSERT_EQ(doc->AddEntityWithPoints(1, a, 2, std::string()), 1);
    ASSERT_EQ(doc->AddEntityWithPoints(1, b, 2, std::string()), 1);
    doc->DropUndoHistory(); // as a drawing just read: nothing to undo
    doc->SetEntityFlags(0, 1);
    // The flag is set directly on the entity, so the list of marked entities has to be rebuilt
    // before Copy is dispatched.
    doc->RebuildMarkedList();
    program.Window()->DispatchCommand(57634, 0);
    QApplication::processEvents();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("application/x-tarvendix-3d"));
    // The same data must be found through the port under the program's own format name, not just
    // under the MIME type.
    EXPECT_TRUE(GetClipboardPort().IsFormatAvailable(kNativeClipboardFormatName));

    program.Window()->DispatchCommand(57637, 0);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetRunningCommand(), 57637);
    // The preview's box is the copy's, made relative to its base.
    EXPECT_EQ(doc->insertAnchors.boxMin.x, 0.0);
    // The width is that of the marked line, from 0 to 10. With the second line included it would
    // be 120.
    EXPECT_NEAR(doc->insertAnchors.boxMax.x - doc->insertAnchors.boxMin.x, 10.0, 1e-9);

    // Adding the lines came before this, so the flag is cleared to make the later IsModified check
    // speak for the paste alone.
    doc->SetModifiedFlag(false);
    ClickAtPoint(widget->View(), MK_LBUTTON, P(50, 50, 0));
    program.Window()->DispatchCommand(kCmdEnter, 1);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetEntityCount(), 3); // only the marked line travelled
    PointRecord p0, p1;
    doc->GetEntityPoint(2, 0, p0);
    doc->GetEntityPoint(2, 1, p1);
    EXPECT_NEAR(p1.x - p0.x, 10.0, 1e-6);
    EXPECT_NEAR(p1.y - p0.y, 5.0, 1e-6);
    EXPECT_NEAR(p0.x, 50.0, 1e-6); // the copy's base lands on the entered point
    EXPECT_NEAR(p0.y, 50.0, 1e-6);
    EXPECT_TRUE(doc->IsModified());
    // The copied originals stay where they were.
    PointRecord o;
    doc->GetEntityPoint(0, 1, o);
    EXPECT_EQ(o.x, 10.0);
    // The paste is one step: Undo takes back the pasted line and nothing else.
    program.Window()->DispatchCommand(57643, 0);
    QApplication::processEvents();
    // Three entities become two; the lines from the set-up stay because their undo history was
    // dropped.
    EXPECT_EQ(doc->GetEntityCount(), 2);
}

TEST_F(ClipboardAndKeysTest, ClipboardFormatsTravelUnderTheirMimeTypes)
{
    ClipboardPort& clipboard = GetClipboardPort();
    // The port takes single-byte text, with 0xB0 for the degree sign and 0xDF for the sharp s, and
    // Qt must see the same characters as Unicode.
    ASSERT_TRUE(clipboard.SetText("90\xB0 Ma\xDF"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("90° Maß"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Grüße"));
    // The literal is split because a hex escape takes in every hex digit that follows, so the e
    // would otherwise become part of \xDF.
    EXPECT_EQ(clipboard.GetText().value_or(""), "Gr\xFC\xDF"
                                                "e");

    MetafilePicture picture;
    picture.mappingMode = 8;
    picture.xExt = 5000;
    picture.yExt = 2500;
    picture.metafile = {1, 0, 9, 0, 0, 3};
    ASSERT_TRUE(clipboard.SetContents({{kClipboardMetafile, EncodeMetafilePicture(picture)}}));
    const QByteArray wmf = QGuiApplication::clipboard()->mimeData()->data("image/x-wmf");
    // A placeable metafile puts a header of 22 bytes before the data, here followed by the 6 bytes
    // set above. Its key 0x9AC6CDD7 is stored low byte first, so byte 0 is 0xD7 and byte 3 is
    // 0x9A.
    ASSERT_EQ(wmf.size(), 22 + 6);
    EXPECT_EQ(std::uint8_t(wmf[0]), 0xD7);
    EXPECT_EQ(std::uint8_t(wmf[3]), 0x9A);
    std::optional<MetafilePicture> back = clipboard.GetMetafilePicture();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->xExt, 5000);
    EXPECT_EQ(back->yExt, 2500);
    // The header is taken off again on the way back, leaving just the original 6 bytes.
    EXPECT_EQ(back->metafile, picture.metafile);

    // Bytes under the metafile type that are no placeable metafile are not offered.
    auto* broken = new QMimeData;
    // Five bytes are too few even for the header. The clipboard takes ownership of the object in
    // setMimeData, so the test doesn't delete it.
    broken->setData("image/x-wmf", QByteArray("short"));
    QGuiApplication::clipboard()->setMimeData(broken);
    EXPECT_FALSE(clipboard.GetMetafilePicture().has_value());
}

TEST_F(ClipboardAndKeysTest, ForeignBytesUnderOurTypeStartNothing)
{
    auto* foreign = new QMimeData;
    foreign->setData("application/x-tarvendix-3d", QByteArray("not a drawing at all"));
    QGuiApplication::clipboard()->setMimeData(foreign);
    // The number is noted first because the test asks only that Paste change nothing, whatever
    // command is running at that point.
    const uint16_t running = doc->GetRunningCommand();
    program.Window()->DispatchCommand(57637, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetRunningCommand(), running);
    // Calling the paste directly goes past the command's start, and the unreadable bytes must
    // still add no entity.
    doc->PasteClipboardData(nullptr, 0);
    EXPECT_EQ(doc->GetEntityCount(), 0);

    // Text alone enables Paste: texts from other programs are placed as text entities.
    QGuiApplication::clipboard()->setText("Hallo");
    EXPECT_TRUE(QueryDocumentCommand(&widget->View(), 57637).enabled);
}

TEST_F(ClipboardAndKeysTest, KeysOnTheViewWidgetReachTheViewsCommands)
{
    CTarvView& view = widget->View();
    CTarvApp& app = GetTarvApp();
    program.Window()->DispatchCommand(kCmdLine, 0);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetRunningCommand(), kCmdLine);
    view.clickAfterMenu = 0;
    view.cursorPoint = P(4, 8, 0);
    // Insert enters the cursor's position as a point of the running line command, so the last
    // point must be exactly the (4, 8) set above.
    Key(Qt::Key_Insert);
    ASSERT_EQ(doc->GetPointsEntered(), 1);
    PointRecord entered;
    doc->GetLastLevelPoint(entered);
    EXPECT_EQ(entered.x, 4.0);
    EXPECT_EQ(entered.y, 8.0);

    // Alt+Up steps the cursor along the dominant axis by the cursor step.
    view.dominantAxis = 2;
    view.cursorPoint = P(0, 0, 0);
    Key(Qt::Key_Up, Qt::AltModifier);
    // Axis 2 is z, and the cursor starts at 0, so its z afterwards is the step itself.
    EXPECT_NEAR(view.cursorPoint.z, app.LargeCursorStep, 1e-6);
}

TEST_F(ClipboardAndKeysTest, ArrangingTheWindowsKeepsFourFramesOfTheDrawing)
{
    const PointRecord a[2] = {P(0, 0, 0), P(10, 5, 0)};
    ASSERT_EQ(doc->AddEntityWithPoints(1, a, 2, std::string()), 1);
    program.Window()->DispatchCommand(10353, 0);
    QApplication::processEvents();
    // Rearranging must neither lose nor add a view of the drawing, and the line stored before must
    // still be there.
    EXPECT_EQ(doc->GetViews().size(), 4u);
    EXPECT_EQ(doc->GetEntityCount(), 1);
}
