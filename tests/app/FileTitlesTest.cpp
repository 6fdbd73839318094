// The program's file paths through the real dialogs: frame titles after New, Open and Save As,
// names with umlauts, Qt's German buttons, Close and Exit from the menus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "app/MainFrameWindow.h"
#include "app/TarvApplication.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"

namespace {

const QString kFolder = QString::fromUtf8("Übung");
const QString kName = QString::fromUtf8("Größe.tw3");

QStringList FrameTitles(const TarvApplication& program)
{
    QStringList titles;
    for (QMdiSubWindow* frame :
         program.Window()->MdiArea()->subWindowList(QMdiArea::CreationOrder))
        titles << frame->windowTitle();
    return titles;
}

// Lets posted work run (the deferred load, closing frames).
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Runs `answer` on the file dialog the next modal loop shows; false stays while none came.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(std::function<void(QFileDialog&)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            seen = true;
            m_answer(*dialog);
        });
        m_timer.start();
    }
    bool seen = false;

private:
    std::function<void(QFileDialog&)> m_answer;
    QTimer m_timer;
};

QAction* FindMenuCommand(QMenu* menu, unsigned id)
{
    for (QAction* action : menu->actions())
        if (action->property("tarvCommand").toUInt() == id)
            return action;
    return nullptr;
}

QMenu* FileMenu(const TarvApplication& program)
{
    for (QAction* action : program.MenuBar()->actions())
        if (action->menu() && action->text() == QStringLiteral("&Datei"))
            return action->menu();
    return nullptr;
}

class FileTitlesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkdir(kFolder));
        folder = temp.path() + "/" + kFolder;
        // A drawing with its view file of five views.
        const QString data = QStringLiteral(TARV_TEST_DATA);
        ASSERT_TRUE(QFile::copy(data + "/binary/pass/sample-size8.tw3", folder + "/Quelle.tw3"));
        ASSERT_TRUE(QFile::copy(data + "/viewfile/pass/five-views.B3D", folder + "/Quelle.B3D"));
    }
    // A path for the core: the file system's bytes.
    static std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

    QTemporaryDir temp;
    QString folder;
};

TEST_F(FileTitlesTest, NamesWithUmlautsKeepTheirTitleDialogAndFile)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    Settle();
    EXPECT_EQ(FrameTitles(program), QStringList(4, QStringLiteral("Namenlos-1")));

    // Opened: every frame the view file makes shows the file's name.
    ASSERT_NE(GetTarvApp().OpenDocumentFile(Bytes(folder + "/Quelle.tw3")), nullptr);
    Settle();
    const QStringList opened = FrameTitles(program);
    EXPECT_GT(opened.size(), 1);
    EXPECT_EQ(opened, QStringList(opened.size(), QStringLiteral("Quelle.tw3")));

    // Save As: the dialog starts at the drawing's own name, the new name reaches the disk as
    // the file system writes it, and every frame shows it.
    QStringList buttons;
    FileDialogAnswer saveAs([&](QFileDialog& dialog) {
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(folder).absolutePath());
        EXPECT_EQ(dialog.selectedFiles().value(0), folder + "/Quelle.tw3");
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            buttons << QString(button->text()).remove('&');
        dialog.selectFile(folder + "/" + kName);
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    program.Window()->DispatchCommand(10019, 0);
    ASSERT_TRUE(saveAs.seen);
    if (program.HasQtTranslations()) {
        EXPECT_TRUE(buttons.contains(QStringLiteral("Speichern")))
            << buttons.join(',').toStdString();
        EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen")))
            << buttons.join(',').toStdString();
    }
    Settle();
    const QStringList saved = FrameTitles(program);
    EXPECT_EQ(saved, QStringList(opened.size(), kName));
    EXPECT_TRUE(std::filesystem::exists(temp.path().toStdString() +
                                        "/\xC3\x9C" "bung/Gr\xC3\xB6\xC3\x9F" "e.tw3"));
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
        EXPECT_FALSE(entry.contains(QChar(0xC3))) << entry.toStdString(); // no double coding
    // The view file beside it names the drawing in its own text, in the code page.
    QFile viewFile(folder + QString::fromUtf8("/Größe.B3D"));
    ASSERT_TRUE(viewFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(viewFile.readLine().trimmed().endsWith("/Gr\xF6\xDF" "e.tw3]"));

    // Reopened under that name: the same title everywhere, and Save As proposes it again.
    GetDocTemplate()->CloseAllDocuments();
    Settle();
    ASSERT_NE(GetTarvApp().OpenDocumentFile(Bytes(folder + "/" + kName)), nullptr);
    Settle();
    const QStringList reopened = FrameTitles(program);
    EXPECT_EQ(reopened, QStringList(opened.size(), kName));
    FileDialogAnswer again([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedFiles().value(0), folder + "/" + kName);
        dialog.reject();
    });
    program.Window()->DispatchCommand(10019, 0);
    EXPECT_TRUE(again.seen);
    program.Finish();
}

TEST(QtTranslationsTest, QtSpeaksGermanWhileTheProgramRuns)
{
    const bool installed =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm");
    {
        TarvApplication program;
        EXPECT_EQ(program.HasQtTranslations(), installed);
        if (installed) {
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                      QStringLiteral("Abbrechen"));
        }
    }
    // Gone with the program, so another one can load them again.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(FileMenuTest, CloseTheLastDrawingThenExitFromTheMenu)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start(""));
    Settle();
    QMenu* file = FileMenu(program);
    ASSERT_NE(file, nullptr);
    for (const MenuCommandState& state : program.UpdateMenu(file))
        EXPECT_TRUE(state.enabled || (state.id != 57602 && state.id != 57665)) << state.id;
    QAction* close = FindMenuCommand(file, 57602);
    ASSERT_NE(close, nullptr);
    close->trigger(); // an unchanged drawing closes without a question
    Settle();
    EXPECT_TRUE(program.Window()->MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
    EXPECT_EQ(program.ShownMenu(), 2u);

    file = FileMenu(program);
    ASSERT_NE(file, nullptr);
    QAction* exit = FindMenuCommand(file, 57665);
    ASSERT_NE(exit, nullptr);
    program.UpdateMenu(file);
    EXPECT_TRUE(exit->isEnabled());
    exit->trigger();
    EXPECT_FALSE(program.Window()->isVisible());
    program.Finish();
}

TEST(FileMenuTest, ExitFromTheMenuOfAStartWithoutADrawing)
{
    TarvApplication program;
    ASSERT_TRUE(program.Start("-e"));
    ASSERT_TRUE(program.Window()->isVisible());
    QMenu* file = FileMenu(program);
    ASSERT_NE(file, nullptr);
    QAction* exit = FindMenuCommand(file, 57665);
    ASSERT_NE(exit, nullptr);
    program.UpdateMenu(file);
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    EXPECT_FALSE(program.Window()->isVisible());
    program.Finish();
}

} // namespace
