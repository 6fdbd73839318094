// The parts-list dialog offscreen: its lines, disabled buttons and real clicks.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/FileDialogs.h"
#include "ui/CPartsListDlg.h"

namespace {

// Answers save requests in place of the user. The object registers itself on construction and
// unregisters on destruction, so it must be alive while the click that asks for a file name is
// handled. Each request is counted and accepted with the single path held in answer, which the
// test sets before clicking.
class AnsweringDialogs : public CancellingFileDialogs {
public:
    AnsweringDialogs() { SetFileDialogs(this); }
    ~AnsweringDialogs() override { SetFileDialogs(nullptr); }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override
    {
        ++asked;
        FileDialogResult result;
        result.accepted = true;
        result.paths = {answer};
        return result;
    }
    std::string answer;
    int asked = 0;
};

TEST(PartsListDialog, ShowsTheLinesAndSavesOnAClick)
{
    CTarvDoc doc;
    CTarvMat list(doc);
    list.AddEntry("Bolt M6");
    list.AddEntry("Bolt M6");
    list.AddEntry("Mutter f\xFCr M6");
    QWidget owner;
    owner.setGeometry(100, 100, 1000, 800);
    CPartsListDlg dialog(list, &owner);
    // Two rows come before the parts, which start at index 2. The three entries give only two part
    // rows because the equal "Bolt M6" entries merge into one with count 2.
    ASSERT_EQ(dialog.List()->count(), 4);
    EXPECT_EQ(dialog.List()->item(2)->text(), QStringLiteral("         2    Bolt M6"));
    // The entry went in with the single byte 0xFC and must come out as the Unicode letter.
    EXPECT_EQ(dialog.List()->item(3)->text(), QString::fromUtf8("         1    Mutter für M6"));
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    EXPECT_TRUE(dialog.PrintButton()->isEnabled());
    EXPECT_EQ(dialog.SaveButton()->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(dialog.PrintButton()->text(), QStringLiteral("Drucken"));
    EXPECT_EQ(dialog.CloseButton()->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Stückliste"));

    // MatListDir belongs to the shared application object, so its value is kept across the save
    // and put back for later tests.
    const std::string saved = GetTarvApp().MatListDir;
    AnsweringDialogs files;
    // The process id keeps test runs going on at the same time from writing the same file.
    files.answer = (std::filesystem::temp_directory_path() /
                    ("tarv-parts-" + std::to_string(::getpid()) + ".lst"))
                       .string();
    dialog.show();
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(files.asked, 1);
    // Binary mode compares the exact bytes: the count right-aligned to six characters, a comma,
    // the name still in its single-byte encoding, then CR LF.
    std::ifstream in(files.answer, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "     2,Bolt M6\r\n     1,Mutter f\xFCr M6\r\n");
    std::filesystem::remove(files.answer);
    GetTarvApp().MatListDir = saved;

    QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(PartsListDialog, EmptyListDisablesSaveAndPrint)
{
    CTarvDoc doc;
    CTarvMat list(doc);
    CPartsListDlg dialog(list, nullptr);
    // Just the two leading rows remain when there are no parts.
    EXPECT_EQ(dialog.List()->count(), 2);
    EXPECT_FALSE(dialog.SaveButton()->isEnabled());
    EXPECT_FALSE(dialog.PrintButton()->isEnabled());
    AnsweringDialogs files;
    dialog.show();
    // A real click on the disabled button must not get as far as asking for a file name.
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(files.asked, 0);
}

} // namespace
