// LoadBMP end to end: a scripted open dialog, a click in a view, the picture in all four views
// of the drawing, and its area painted afresh once it is deleted.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramDriving.h"
#include "display/Bitmaps.h"
#include "display/Dib.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/FileDialogs.h"

namespace {

// Drives loading, placing and saving of bitmap files through the running program and judges the
// outcome by the pixels of the views' screen surfaces. A scripted dialog port accepts open and
// save requests with one fixed path, so a dispatched command goes on without a window. Each test
// writes or clears its file, starts its own program, installs the port, sends mouse events to the
// first view's canvas and reads the document and surfaces afterwards. The port is a local object,
// so it is taken out again before the program finishes.
class OneFileDialogs : public FileDialogs {
public:
    explicit OneFileDialogs(std::string path) : m_path(std::move(path)) {}
    FileDialogResult GetOpenFileName(const FileDialogRequest&) override
    {
        ++opened;
        return FileDialogResult{true, {m_path}, 0, false, 0, {}};
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override
    {
        ++saved;
        return FileDialogResult{true, {m_path}, 0, false, 0, {}};
    }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        // No value stands for a dialog that was cancelled.
        return std::nullopt;
    }
    int opened = 0;
    int saved = 0;

private:
    std::string m_path;
};

constexpr std::uint32_t kRed = 0xFF0000;

// The top byte of a surface pixel is masked off before comparing, so the wanted pixel must be
// given with a clear top byte, as kRed is. A view without a screen context or surface counts as 0,
// the same as a view that shows no such pixel.
int CountPixels(const CTarvView& view, std::uint32_t pixel)
{
    const DeviceContext* screen = view.GetScreenDC();
    if (!screen || !screen->GetSurface())
        return 0;
    int n = 0;
    for (std::uint32_t p : screen->GetSurface()->pixels)
        n += (p & 0xFFFFFF) == pixel ? 1 : 0;
    return n;
}

TEST(BitmapPictureTest, LoadBmpShowsThePictureInEveryViewAndDeletingItRepaints)
{
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / "tarv-picture-red.bmp").string();
    // 12 by 8 pixels make the 96 entries of the vector, and every one is red, so a count of 96
    // later means the whole picture.
    ASSERT_EQ(WriteBitmapFile(DCBitmap{12, 8, std::vector<std::uint32_t>(96, kRed)}, path), 1);

    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    OneFileDialogs dialogs(path);
    SetFileDialogs(&dialogs);
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    QWidget* canvas = widget->Canvas();
    CTarvDoc* doc = widget->View().GetDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 4u);

    program.Window()->DispatchCommand(10209, 0);
    EXPECT_EQ(dialogs.opened, 1);
    ASSERT_EQ(doc->GetRunningCommand(), 10209);
    // The size is already known to the view before the first click, because the command reads the
    // file as it starts.
    EXPECT_EQ(widget->View().pictureSize, (DCSize{12, 8}));
    // One point, ended by the double click: the picture in its own size.
    const QPoint at(canvas->width() / 2, canvas->height() / 2);
    MoveAndClick(canvas, at);
    DoubleClickAt(canvas, at);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetEntityCount(), 1);
    EXPECT_EQ(doc->GetEntityType(0), 90);
    QApplication::processEvents();
    for (CTarvView* view : doc->GetViews())
        EXPECT_GT(CountPixels(*view, kRed), 0);
    // In the view that was clicked the picture stands at one screen pixel per file pixel, 12 * 8 =
    // 96, with none cut off or covered. The loop above asks the other views only for some red.
    EXPECT_EQ(CountPixels(widget->View(), kRed), 96);

    // Select all and delete: every view paints the picture's area afresh.
    program.Window()->DispatchCommand(10133, 0);
    QApplication::processEvents();
    program.Window()->DispatchCommand(10111, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityCount(), 0);
    // The test requests no redraw itself, so the red can only go if the deletion makes each view
    // repaint the area.
    for (CTarvView* view : doc->GetViews())
        EXPECT_EQ(CountPixels(*view, kRed), 0);
    SetFileDialogs(nullptr);
    program.Finish();
    std::filesystem::remove(path);
}

// Returns a copy, so the result keeps the old picture while a later redraw changes the surface.
// Unlike CountPixels it leaves the top byte in place, so comparing two results compares whole
// pixel values.
std::vector<std::uint32_t> ScreenPixels(const CTarvView& view)
{
    const DeviceContext* screen = view.GetScreenDC();
    if (!screen || !screen->GetSurface())
        return {};
    return screen->GetSurface()->pixels;
}

// Placed with one point (its own size) or with two (stretched between them): once the command
// has ended, every view shows what a complete redraw shows, no rubber band and the picture
// in the same place and size.
TEST(BitmapPictureTest, APlacedPictureLooksAsAfterARedrawAndLeavesNoRubberBand)
{
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / "tarv-picture-placed.bmp").string();
    ASSERT_EQ(WriteBitmapFile(DCBitmap{12, 8, std::vector<std::uint32_t>(96, kRed)}, path), 1);
    // The null offset gives the one-point placement; the others put the second point to the lower
    // right and to the lower left of the first. Each round starts a new program, so the drawing is
    // empty and the entity count of 1 holds every time.
    for (const QPoint offset : {QPoint(0, 0), QPoint(43, 29), QPoint(-37, 51)}) {
        SCOPED_TRACE(offset.x());
        TarvApplication program;
        ASSERT_TRUE(program.Start(""));
        OneFileDialogs dialogs(path);
        SetFileDialogs(&dialogs);
        ViewWidget* widget = ActivateFirstView(program);
        ASSERT_NE(widget, nullptr);
        QWidget* canvas = widget->Canvas();
        CTarvDoc* doc = widget->View().GetDocument();
        ASSERT_NE(doc, nullptr);
        program.Window()->DispatchCommand(10209, 0);
        ASSERT_EQ(doc->GetRunningCommand(), 10209);
        const QPoint at(canvas->width() / 2, canvas->height() / 2);
        MoveAndClick(canvas, at);
        // Moves without a button pull the rubber band towards the second point in quarters. For
        // offset (43, 29) the first step is (10.75, 7.25), which QPoint rounds to (11, 7); the
        // click below covers the last quarter.
        for (int step = 1; step <= 3; ++step)
            SendMouse(canvas, QEvent::MouseMove, at + offset * step / 4, Qt::NoButton,
                      Qt::NoButton);
        MoveAndClick(canvas, at + offset);
        if (doc->GetRunningCommand() == 10209)
            DoubleClickAt(canvas, at + offset); // ends the one-point placement
        QApplication::processEvents();
        ASSERT_EQ(doc->GetEntityCount(), 1);
        QApplication::processEvents();
        if (offset.isNull())
            EXPECT_EQ(CountPixels(widget->View(), kRed), 96);
        for (std::size_t i = 0; i < doc->GetViews().size(); ++i) {
            CTarvView& view = *doc->GetViews()[i];
            // Both readings must be taken before RegenerateView, which draws the view anew and
            // would leave nothing to compare with.
            const std::vector<std::uint32_t> shown = ScreenPixels(view);
            const int red = CountPixels(view, kRed);
            view.RegenerateView();
            QApplication::processEvents();
            EXPECT_EQ(CountPixels(view, kRed), red) << "view " << i;
            // An equal red count alone would miss a shifted picture or a leftover band in another
            // colour; comparing the full surfaces catches both.
            EXPECT_TRUE(shown == ScreenPixels(view)) << "view " << i;
        }
        SetFileDialogs(nullptr);
        program.Finish();
    }
    std::filesystem::remove(path);
}

TEST(BitmapPictureTest, SaveBmpOfADraggedRectangleHoldsTheViewsPixels)
{
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / "tarv-saved-part.bmp").string();
    // A file left by an earlier run would let the reading below succeed even if nothing had been
    // saved.
    std::filesystem::remove(path);
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    OneFileDialogs dialogs(path);
    SetFileDialogs(&dialogs);
    ViewWidget* widget = ActivateFirstView(program);
    ASSERT_NE(widget, nullptr);
    QWidget* canvas = widget->Canvas();
    CTarvDoc* doc = widget->View().GetDocument();
    ASSERT_NE(doc, nullptr);
    // A line to have something to save and see.
    program.Window()->DispatchCommand(10025, 0);
    MoveAndClick(canvas, QPoint(10, 10));
    MoveAndClick(canvas, QPoint(60, 40));
    DoubleClickAt(canvas, QPoint(60, 40));
    QApplication::processEvents();
    ASSERT_EQ(doc->GetEntityCount(), 1);

    program.Window()->DispatchCommand(10208, 0);
    ASSERT_EQ(doc->GetRunningCommand(), 10208);
    // The drag runs from the lower right to the upper left, so the command has to order the
    // corners itself; the saved part starts at (5, 5), where the drag ends.
    const QPoint from(70, 50);
    const QPoint to(5, 5);
    SendMouse(canvas, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    SendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // As in Qt's own events, a move names no button but reports the left one as held, while the
    // release names the left button and reports none held.
    SendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.saved, 1);
    PackedDib dib;
    ASSERT_TRUE(ReadBitmapFile(path, dib));
    DCBitmap saved;
    ASSERT_TRUE(DecodeDib(dib, saved));
    // The drag spans 65 by 45 pixels. The bounds leave the exact size open but ask for more than
    // the 50 by 30 that the line spans.
    ASSERT_GT(saved.width, 50);
    ASSERT_GT(saved.height, 30);
    const DCBitmap& screen = *widget->View().GetScreenDC()->GetSurface();
    int differing = 0;
    int drawn = 0;
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x) {
            // Both surfaces are stored row by row, and the saved part is shifted by 5 in x and y:
            // saved pixel (5, 5) is compared with screen pixel (10, 10), where the line starts.
            // Only the screen value is masked, so a decoded pixel must have a clear top byte to
            // match.
            const std::uint32_t s = saved.pixels[std::size_t(y * saved.width + x)];
            const std::uint32_t v =
                screen.pixels[std::size_t((y + 5) * screen.width + x + 5)] & 0xFFFFFF;
            differing += s != v ? 1 : 0;
            // Every pixel that is not white counts as drawn. The line crosses about 50 columns,
            // hence the bound of 40 below, which keeps two equally blank pictures from passing.
            drawn += s != 0xFFFFFF ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 40); // the line is in the file
    SetFileDialogs(nullptr);
    program.Finish();
    std::filesystem::remove(path);
}

} // namespace
