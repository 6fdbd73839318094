// LoadBMP end to end: a scripted open dialog, a click in a view, the picture in all four views
// of the drawing, and its area painted afresh once it is deleted.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramDriving.h"
#include "display/Bitmaps.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/FileDialogs.h"

namespace {

class OneFileDialogs : public FileDialogs {
public:
    explicit OneFileDialogs(std::string path) : m_path(std::move(path)) {}
    FileDialogResult GetOpenFileName(const FileDialogRequest&) override
    {
        ++opened;
        return FileDialogResult{true, {m_path}, 0, false};
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    int opened = 0;

private:
    std::string m_path;
};

constexpr std::uint32_t kRed = 0xFF0000;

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
    EXPECT_EQ(CountPixels(widget->View(), kRed), 96);

    // Select all and delete: every view paints the picture's area afresh.
    program.Window()->DispatchCommand(10133, 0);
    QApplication::processEvents();
    program.Window()->DispatchCommand(10111, 0);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetEntityCount(), 0);
    for (CTarvView* view : doc->GetViews())
        EXPECT_EQ(CountPixels(*view, kRed), 0);
    SetFileDialogs(nullptr);
    program.Finish();
    std::filesystem::remove(path);
}

} // namespace
