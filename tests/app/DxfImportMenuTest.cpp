// Datei > Importieren > Import DXF in the running program: the menu item with a scripted file
// dialog, the progress window, and Cancel pressed in it while a large file is read.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

#include "ProgramDriving.h"
#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "platform/FileDialogs.h"
#include "ui/ImportProgressWidget.h"

namespace {

// Runs the DXF import from its menu item, with the file dialog replaced by an object that answers
// at once with a generated file of lines. Each test compares the entity count before and after.
// While a large file is read, a timer gets its turn only through the events the import lets run,
// and that is how the tests press Cancel or close the frame in the middle. Settle turns the event
// loop several times, so that posted work which posts more work is also done before the checks.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Goes through the menus of the menu bar in order, skips entries without a menu, and returns the
// first item with this id, or null.
QAction* FindMenuCommand(const TarvApplication& program, unsigned id)
{
    for (QAction* action : program.MenuBar()->actions())
        if (action->menu())
            if (QAction* found = FindCommandItem(action->menu(), id))
                return found;
    return nullptr;
}

// Registers itself as the program's file dialogs for as long as it lives and sets null when
// destroyed, so two must not overlap. The tests declare it after the program, so it is gone before
// the program is.
class OneFileDialog : public FileDialogs {
public:
    explicit OneFileDialog(std::string path) : m_path(std::move(path)) { SetFileDialogs(this); }
    ~OneFileDialog() override { SetFileDialogs(nullptr); }
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        title = request.title;
        FileDialogResult result;
        result.accepted = true;
        result.paths = {m_path};
        return result;
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string title;

private:
    std::string m_path;
};

// Writes count LINE entities on layer L, number i running from (i, 0) to (i, 1). No two coincide,
// and each should add exactly one entity.
std::string LinesFile(const QTemporaryDir& dir, int count)
{
    const std::string path = dir.path().toStdString() + "/lines.dxf";
    // Binary mode keeps the written \r\n line ends the same on each platform.
    std::ofstream out(path, std::ios::binary);
    out << "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    for (int i = 0; i < count; ++i)
        out << "0\r\nLINE\r\n8\r\nL\r\n10\r\n"
            << i << "\r\n20\r\n0\r\n11\r\n"
            << i << "\r\n21\r\n1\r\n";
    out << "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    return path;
}

TEST(DxfImportMenuTest, MenuItemImportsTheChosenFileAsOneUndoStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    Settle();
    OneFileDialog dialogs(LinesFile(dir, 30));
    QAction* item = FindMenuCommand(program, 10332);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(GetDocTemplate()->GetDocuments().empty());
    CTarvDoc* doc = GetDocTemplate()->GetDocuments().front().get();
    // Counts are compared relative to this one, so the tests do not depend on an empty drawing.
    const int32_t before = doc->GetEntityCount();
    item->trigger();
    Settle();
    EXPECT_EQ(dialogs.title, "Import DXF File");
    EXPECT_EQ(doc->GetEntityCount(), before + 30);
    EXPECT_EQ(doc->importProgress, nullptr);

    // Each import is one step: Undo takes back the second alone, then the first.
    item->trigger();
    Settle();
    ASSERT_EQ(doc->GetEntityCount(), before + 60);
    QAction* undo = FindMenuCommand(program, 57643);
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    Settle();
    EXPECT_EQ(doc->GetEntityCount(), before + 30);
    undo->trigger();
    Settle();
    EXPECT_EQ(doc->GetEntityCount(), before);
    program.Finish();
}

TEST(DxfImportMenuTest, CancelInTheProgressWindowStopsALargeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    Settle();
    OneFileDialog dialogs(LinesFile(dir, 200000));
    QAction* item = FindMenuCommand(program, 10332);
    ASSERT_NE(item, nullptr);
    CTarvDoc* doc = GetDocTemplate()->GetDocuments().front().get();
    const int32_t before = doc->GetEntityCount();
    bool clicked = false;
    QTimer timer;
    // With interval 0 the timer is due each time events are processed, so it finds the progress
    // window soon after it shows.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<ImportProgressWidget*>(top))
                if (window->isVisible())
                    if (auto* cancel = window->findChild<QPushButton*>("2")) {
                        cancel->click();
                        clicked = true;
                        timer.stop();
                    }
    });
    timer.start();
    // The import runs inside this call, so the timer has to be started before it.
    item->trigger();
    Settle();
    EXPECT_TRUE(clicked);
    // Only an upper bound can be checked: how many lines were read depends on when the tick came.
    EXPECT_LT(doc->GetEntityCount(), before + 200000);
    EXPECT_EQ(doc->importProgress, nullptr);
    program.Finish();
}

TEST(DxfImportMenuTest, ClosingTheFrameWhileReadingCancelsAndKeepsTheWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    Settle();
    OneFileDialog dialogs(LinesFile(dir, 200000));
    QAction* item = FindMenuCommand(program, 10332);
    ASSERT_NE(item, nullptr);
    const int frames = int(program.Window()->MdiArea()->subWindowList().size());
    CTarvDoc* doc = GetDocTemplate()->GetDocuments().front().get();
    const int32_t before = doc->GetEntityCount();
    bool closed = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The document's importProgress is set while an import runs, so the close falls into the
        // reading and not before it.
        if (doc->importProgress && !closed) {
            program.Window()->MdiArea()->subWindowList().front()->close();
            closed = true;
            timer.stop();
        }
    });
    timer.start();
    item->trigger();
    Settle();
    EXPECT_TRUE(closed);
    EXPECT_LT(doc->GetEntityCount(), before + 200000);
    // The frame count is unchanged: closing during a read cancels the import and leaves the window
    // open.
    EXPECT_EQ(int(program.Window()->MdiArea()->subWindowList().size()), frames);
    program.Finish();
}

} // namespace
