// Datei > Importieren > Import IGES and Datei > Exportieren > Export IGES... in the running
// program, with scripted file dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "ProgramDriving.h"
#include "app/TarvApplication.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "exchange/IgesTestSupport.h"
#include "platform/FileDialogs.h"

namespace {

// Triggers the real menu actions for IGES import and export and checks their effect on the drawing
// and on disk. BothDialogs stands in for the file dialogs and answers at once with prepared paths,
// so nothing waits for a user. Events are pumped several rounds after each action, because
// handling one event can post another.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Looks through the top-level menus in order and returns the first item with this command id, or
// null; entries without a menu are skipped.
QAction* FindMenuCommand(const TarvApplication& program, unsigned id)
{
    for (QAction* action : program.MenuBar()->actions())
        if (action->menu())
            if (QAction* found = FindCommandItem(action->menu(), id))
                return found;
    return nullptr;
}

// Installs itself as the program's file dialogs for as long as it lives, so it has to exist before
// an action is triggered and outlast it. Destruction sets null rather than an earlier provider, so
// two of these must not overlap.
class BothDialogs : public FileDialogs {
public:
    BothDialogs(std::string open, std::string save) : m_open(std::move(open)), m_save(std::move(save))
    {
        SetFileDialogs(this);
    }
    ~BothDialogs() override { SetFileDialogs(nullptr); }
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        openTitle = request.title;
        FileDialogResult result;
        result.accepted = true;
        result.paths = {m_open};
        return result;
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override
    {
        FileDialogResult result;
        result.accepted = true;
        result.paths = {m_save};
        return result;
    }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string openTitle;

private:
    std::string m_open, m_save;
};

TEST(IgesMenuTest, ImportThenExportFromTheMenu)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string in = dir.path().toStdString() + "/in.igs";
    const std::string out = dir.path().toStdString() + "/out.igs";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // import reads it. It holds a line (110) and a circular arc (100), which is why the entity
    // count must grow by two.
    std::ofstream(in, std::ios::binary)
        << IgesText({{110, "0.,0.,0.,10.,0.,0."}, {100, "0.,0.,0.,5.,0.,0.,5."}});
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    Settle();
    BothDialogs dialogs(in, out);
    QAction* import = FindMenuCommand(program, 10359);
    QAction* exportItem = FindMenuCommand(program, 10355);
    ASSERT_NE(import, nullptr);
    ASSERT_NE(exportItem, nullptr);
    ASSERT_FALSE(GetDocTemplate()->GetDocuments().empty());
    CTarvDoc* doc = GetDocTemplate()->GetDocuments().front().get();
    const int32_t before = doc->GetEntityCount();
    import->trigger();
    Settle();
    EXPECT_EQ(dialogs.openTitle, "Import IGES File");
    EXPECT_EQ(doc->GetEntityCount(), before + 2);
    exportItem->trigger();
    Settle();
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_GT(std::filesystem::file_size(out), 0u);
    program.Finish();
}

} // namespace
