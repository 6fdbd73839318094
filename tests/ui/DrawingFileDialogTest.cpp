// The drawing file dialogs and the options dialog offscreen, driven by real clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/QtFileDialogs.h"
#include "dialogs/COptionsDialog.h"
#include "dialogs/CViewParamDlg.h"
#include "display/Bitmaps.h"
#include "doc/CTarvApp.h"
#include "platform/CommandDialogPort.h"
#include "support/WholeDrawing.h"
#include "ui/DrawingFileDialogs.h"
#include "ui/OptionsDialogWindow.h"
#include "ui/QtToolWindows.h"

namespace {

// Gives a test an empty folder with a fixed name under the system's temporary folder. Each caller
// needs its own name, since a second call with the same one deletes what the first put there.
std::filesystem::path TempDir(const char* name)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    // Clears what a run that stopped at a failed ASSERT left behind, because such a run never
    // reaches its own remove_all. A folder that does not exist is no error here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<FileDialogFilter> DrawingTypes()
{
    // The names are single-byte text: \xE4 is the a-umlaut in Latin-1 and is not valid UTF-8 on
    // its own. The escape ends by itself before the r, which is no hex digit; a following letter
    // from a to f would be swallowed.
    return {{"Tarvendix 3D (*.tw3)", "*.tw3"},
            {"TV 3D ASCII (*.tv3)", "*.tv3"},
            {"Tarvendix 3D (*.tw3;*.tv3)", "*.tw3;*.tv3"},
            {"TV 2D Bin\xE4r (*.tw2)", "*.tw2"},
            {"Tarvendix 2D (*.tw2;*.tv2)", "*.tw2;*.tv2"},
            {"TV Dateien (*.tw3;*.tv3;*.tw2;*.tv2)", "*.tw3;*.tv3;*.tw2;*.tv2"},
            {"Alle Dateien (*.*)", "*"}};
}

// Runs `work` on the modal dialog once it is up.
template <typename Dialog, typename Work> void WhenShown(Work work)
{
    // Must be called before the modal call, which blocks the test; the timer then fires inside the
    // dialog's own event loop. The work is copied into the timer, but whatever it captures by
    // reference has to live until the modal call returns. It also has to close the dialog, or that
    // call does not come back.
    QTimer::singleShot(0, [work] {
        // Up to 200 tries of 10 ms give the dialog about two seconds. If none of the wanted type
        // turns up, the work is skipped without a failure, so the test needs evidence of its own
        // that it ran.
        for (int tries = 0; tries < 200; ++tries) {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                work(*dialog);
                return;
            }
            // Waits while processing events, so the dialog can still come up between two tries; a
            // plain sleep would hold up the very loop that shows it.
            QTest::qWait(10);
        }
    });
}

} // namespace

TEST(DrawingFileDialog, PreviewShowsThePreviewFileBesideTheDrawing)
{
    const std::filesystem::path dir = TempDir("tarv-open-dialog");
    // 1234 bytes, so the size label has to show a thousands separator, "1,234". The temporary
    // stream closes at the end of the statement, which puts the whole file on disk before the
    // dialog looks at it.
    std::ofstream(dir / "PART.TW3") << std::string(1234, 'x');
    DCBitmap picture;
    picture.width = 8;
    picture.height = 8;
    // 8 x 8 gives the 64 pixels. Pure green reads the same with red and blue exchanged, so the
    // colour check further down does not depend on channel order.
    picture.pixels.assign(64, 0x00FF00);
    ASSERT_EQ(WriteBitmapFile(picture, (dir / "PART.prv").string()), 1);
    FileDialogRequest request;
    request.mode = 3;
    request.filters = {{"Alle Dateien (*.*)", "*"}};
    request.initialDirectory = dir.string();
    request.checkBoxText = "Load Selection";
    // Built directly and shown without a modal loop, so the test can drive it line by line and
    // needs no WhenShown.
    COpenDrawingDlg dialog(nullptr, request);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Zeichnungsdatei öffnen"));
    ASSERT_NE(dialog.findChild<QCheckBox*>(QStringLiteral("1040")), nullptr);
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    // Typed key by key as a user would, with no click afterwards: the name and size labels must
    // already be right when typing ends.
    QTest::keyClicks(edit, QStringLiteral("PART.TW3"));
    auto* facts = dialog.findChild<QLabel*>(QStringLiteral("1101"));
    ASSERT_NE(facts, nullptr);
    EXPECT_TRUE(facts->text().startsWith(QStringLiteral("1,234   "))) << facts->text().toStdString();
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1100"))->text(), QStringLiteral("PART.TW3"));
    auto* preview = dialog.findChild<QPushButton*>(QStringLiteral("1103"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(), QStringLiteral("&Vorschau"));
    QTest::mouseClick(preview, Qt::LeftButton);
    auto* area = dialog.findChild<DrawingPreviewArea*>(QStringLiteral("6370"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->plan.kind, PreviewKind::ShowPreviewFile);
    EXPECT_EQ(area->plan.picture, (dir / "PART.prv").string());
    // Grabs the widget as it is drawn, so this checks the painted picture and not just the plan.
    // The mask drops the alpha byte, which pixel() returns above the colour.
    const QImage shown = area->grab().toImage();
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFFu, 0x00FF00u);
    // A bitmap shows itself, whatever the case of its extension.
    ASSERT_EQ(WriteBitmapFile(picture, (dir / "bild.BMP").string()), 1);
    // Replaces the whole name typed before; the plan is then worked out again by the next click on
    // the preview button.
    edit->setText(QStringLiteral("bild.BMP"));
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_EQ(area->plan.kind, PreviewKind::ShowBitmap);
    EXPECT_EQ(area->plan.picture, (dir / "bild.BMP").string());
    // Previewing a bitmap must not leave a preview file beside it.
    EXPECT_FALSE(std::filesystem::exists(dir / "bild.prv"));
    dialog.reject();
    std::filesystem::remove_all(dir);
}

TEST(DrawingFileDialog, ASaveWithTwoDCheckedWritesATw2)
{
    const std::filesystem::path dir = TempDir("tarv-save-dialog");
    WholeDrawing drawing;
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 10, 0, 1}};
    drawing.doc->AddEntityWithPoints(1, line, 2, std::string());
    FileDialogRequest request;
    request.mode = 4;
    request.filters = DrawingTypes();
    request.initialDirectory = dir.string();
    request.doublePrecision = true;
    // Queued before GetSaveFileName, which does not return until the click at the end of this work
    // closes the dialog.
    WhenShown<CSaveDrawingDlg>([](CSaveDrawingDlg& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The extension is neither tw3 nor tw2, which shows that the check box replaces all of it:
        // plan.tw3x becomes plan.tw2, not plan.tw2x or plan.tw3x.tw2.
        edit->setText(QStringLiteral("plan.tw3x"));
        auto* twoD = dialog.findChild<QCheckBox*>(QStringLiteral("4029"));
        QTest::mouseClick(twoD, Qt::LeftButton);
        EXPECT_EQ(edit->text(), QStringLiteral("plan.tw2"));
        // The filter follows the check box too. The comparison stops before the umlaut, so it does
        // not depend on how that byte was converted.
        EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("TV 2D")));
        // Already checked without a click, because the request came with doublePrecision set; the
        // same flag is expected back in the result.
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("4022"))->isChecked());
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("6179"))->isHidden());
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    QtFileDialogs dialogs;
    const FileDialogResult result = dialogs.GetSaveFileName(request);
    ASSERT_TRUE(result.accepted);
    ASSERT_EQ(result.paths.size(), 1u);
    EXPECT_EQ(std::filesystem::path(result.paths[0]).filename(), "plan.tw2");
    EXPECT_TRUE(result.twoD);
    EXPECT_TRUE(result.doublePrecision);
    // Saves under the path the dialog returned, so the changed extension is carried through to a
    // real file.
    EXPECT_EQ(drawing.doc->OnSaveDocument(result.paths[0].c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "plan.tw2"));
    std::filesystem::remove_all(dir);
}

TEST(DrawingFileDialog, ABitmapSaveKeepsItsTitleAndOffersNoDrawingFormat)
{
    FileDialogRequest request;
    request.mode = 5;
    request.title = "Bitmap speichern";
    request.filters = {{"Bitmap (*.bmp)", "*.bmp"}};
    CSaveDrawingDlg dialog(nullptr, request);
    // Called by hand because this dialog is shown directly instead of being run through DoModal or
    // QtFileDialogs.
    dialog.OnInitDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bitmap speichern"));
    // The drawing check boxes still exist in this mode and are only hidden, so findChild finds
    // them. isHidden() looks at the widget's own state, so a parent that is not on screen would
    // not make this pass.
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("4029"))->isHidden());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("4022"))->isHidden());
    dialog.reject();
}

TEST(DrawingFileDialog, WithoutADrawingFolderTheDialogsStartInTheWorkingFolder)
{
    const std::filesystem::path dir = TempDir("tarv-dialog-start");
    // The working folder belongs to the whole process, so it is kept here and put back for the
    // tests that follow.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.string())));
    // Mode 3 builds the open dialog and mode 4 the save dialog; initialDirectory stays empty in
    // both.
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        FileDialogRequest request;
        request.mode = mode;
        request.filters = DrawingTypes();
        request.initialName = "Namenlos.tw3";
        if (mode == 4) {
            CSaveDrawingDlg dialog(nullptr, request);
            dialog.OnInitDialog();
            // Compared with currentPath() and not with dir, since the two can be spelled
            // differently when the temporary folder is reached through a symbolic link.
            EXPECT_EQ(dialog.directory().absolutePath(), QDir::currentPath());
        } else {
            COpenDrawingDlg dialog(nullptr, request);
            dialog.OnInitDialog();
            EXPECT_EQ(dialog.directory().absolutePath(), QDir::currentPath());
        }
    }
    // Goes back before the folder is deleted; otherwise the process would be left standing in a
    // folder that no longer exists.
    QDir::setCurrent(before);
    std::filesystem::remove_all(dir);
}

TEST(DrawingFileDialog, ASlideListOpenTakesTheSecondsTyped)
{
    const std::filesystem::path dir = TempDir("tarv-slide-open");
    std::ofstream(dir / "walk.shw") << "TV3-V05.00-01/95\r\n";
    FileDialogRequest request;
    request.mode = 2;
    request.filters = {{"Animation (*.shw)", "*.shw"}};
    request.initialDirectory = dir.string();
    WhenShown<COpenDrawingDlg>([](COpenDrawingDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Animationsdatei öffnen"));
        // This mode has no preview button at all, hence a null pointer rather than a hidden
        // widget.
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("1103")), nullptr);
        auto* seconds = dialog.findChild<QLineEdit*>(QStringLiteral("6407"));
        ASSERT_NE(seconds, nullptr);
        EXPECT_EQ(seconds->text(), QStringLiteral("1.0"));
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(edit, QStringLiteral("walk.shw"));
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("1101"))->isVisible());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1100"))->text(),
                  QStringLiteral("walk.shw"));
        // Selecting everything first makes the next key replace the old text instead of adding to
        // it.
        seconds->selectAll();
        QTest::keyClicks(seconds, QStringLiteral("0"));
        // 0 is raised to a tenth of a second. The member follows the typing at once, before the
        // dialog is accepted.
        EXPECT_FLOAT_EQ(dialog.slideSeconds, 0.1f);
        seconds->selectAll();
        QTest::keyClicks(seconds, QStringLiteral("2.5"));
        EXPECT_FLOAT_EQ(dialog.slideSeconds, 2.5f);
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    QtFileDialogs dialogs;
    const FileDialogResult result = dialogs.GetOpenFileName(request);
    ASSERT_TRUE(result.accepted);
    ASSERT_EQ(result.paths.size(), 1u);
    EXPECT_EQ(std::filesystem::path(result.paths[0]).filename(), "walk.shw");
    EXPECT_FLOAT_EQ(result.slideSeconds, 2.5f);
    std::filesystem::remove_all(dir);
}

TEST(DrawingFileDialog, ASlideListSaveTakesTheDisplayModeClicked)
{
    const std::filesystem::path dir = TempDir("tarv-slide-save");
    FileDialogRequest request;
    request.mode = 7;
    request.filters = {{"Animation (*.shw)", "*.shw"}};
    request.initialDirectory = dir.string();
    WhenShown<CSaveDrawingDlg>([](CSaveDrawingDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Animation erstellen"));
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("4029"))->isHidden());
        // These controls belong to other modes and are hidden here, while the radio buttons below
        // are present.
        EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("6372"))->isHidden());
        auto* wire = dialog.findChild<QRadioButton*>(QStringLiteral("6438"));
        auto* hidden = dialog.findChild<QRadioButton*>(QStringLiteral("6440"));
        ASSERT_NE(wire, nullptr);
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(wire->isChecked());
        QTest::mouseClick(hidden, Qt::LeftButton);
        EXPECT_TRUE(hidden->isChecked());
        EXPECT_FALSE(wire->isChecked());
        // Clicking the second button is enough to change the member; the result read after the
        // dialog closes must carry the same 2.
        EXPECT_EQ(dialog.displayMode, 2);
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("walk.shw"));
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    QtFileDialogs dialogs;
    const FileDialogResult result = dialogs.GetSaveFileName(request);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.displayMode, 2);
    EXPECT_FALSE(result.makePictures);
    // The template save offers "Bilder erstellen" instead.
    request.mode = 1;
    // Queued again because the first timer fired only once. The request is reused with only its
    // mode changed, so any difference between the two dialogs comes from the mode.
    WhenShown<CSaveDrawingDlg>([](CSaveDrawingDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QRadioButton*>(QStringLiteral("6438")), nullptr);
        auto* pictures = dialog.findChild<QCheckBox*>(QStringLiteral("6362"));
        ASSERT_NE(pictures, nullptr);
        EXPECT_EQ(pictures->text(), QStringLiteral("Bilder erstellen"));
        QTest::mouseClick(pictures, Qt::LeftButton);
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("walk.sv3"));
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    const FileDialogResult pictures = dialogs.GetSaveFileName(request);
    ASSERT_TRUE(pictures.accepted);
    EXPECT_TRUE(pictures.makePictures);
    std::filesystem::remove_all(dir);
}

TEST(OptionsDialogWindow, TabsSwitchPagesAndOkAppliesTheGrid)
{
    WholeDrawing drawing;
    // The starting values differ from those checked later, page 1 against 2 and 20 lines against
    // 30, so the checks can pass only if the clicks had an effect.
    drawing.mainFrame.m_optionsPage = 1;
    drawing.doc->screenGridLines = 20;
    COptionsDialog model;
    OptionsDialogWindow window(nullptr, model);
    // Model and window refer to each other: the window takes the model when built, and the model
    // gets the window here, before OnInitDialog fills in the controls.
    model.AttachWindow(&window);
    model.OnInitDialog();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* general = window.findChild<QPushButton*>(QStringLiteral("6214"));
    ASSERT_NE(general, nullptr);
    QTest::mouseClick(general, Qt::LeftButton);
    EXPECT_EQ(model.CurrentPage(), 2);
    auto* extent = qobject_cast<QLineEdit*>(window.Control(6431));
    ASSERT_NE(extent, nullptr);
    EXPECT_TRUE(extent->isVisible());
    extent->setText(QStringLiteral("30"));
    // The back row comes to the front with its page.
    auto* lights = window.findChild<QPushButton*>(QStringLiteral("6218"));
    // Measured in window coordinates, since a button's own position is relative to its parent. It
    // is taken before the click because the rows move with it; a larger y afterwards means the row
    // has come further down.
    const int backY = lights->mapTo(&window, QPoint(0, 0)).y();
    QTest::mouseClick(lights, Qt::LeftButton);
    EXPECT_EQ(model.CurrentPage(), 6);
    EXPECT_GT(lights->mapTo(&window, QPoint(0, 0)).y(), backY);
    EXPECT_EQ(drawing.doc->screenGridLines, 30); // applied when the page was left
    auto* up = window.findChild<QWidget*>(QStringLiteral("6284-up"));
    ASSERT_NE(up, nullptr);
    // Model and edit field get the same 0.5, so the arrow steps from 0.5 to 0.6 whichever of the
    // two it reads.
    model.Controls()[6276].text = "0.5";
    qobject_cast<QLineEdit*>(window.Control(6276))->setText(QStringLiteral("0.5"));
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control(6276))->text(), QStringLiteral("0.6"));
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(model.Result(), 1);
    // OK has to carry the stepped 0.6 into the document as well; the small tolerance allows for
    // the conversion from text to float.
    EXPECT_NEAR(drawing.doc->lights[0].intensity, 0.6f, 1e-6);
    window.Destroy();
    // The window is declared after the model and so is destroyed first; detaching keeps the model
    // from holding a pointer to it.
    model.AttachWindow(nullptr);
}

// The picture buttons carry their captions: after the fields are written no caption is
// drawn beside the picture, and the button is wide enough for all of it.
TEST(ViewParamDialogWindow, PictureButtonsShowThePictureAlone)
{
    WholeDrawing drawing;
    // The function supplies the parent widget, none in this test. The cast gives the lambda the
    // return type QWidget* instead of that of nullptr.
    QtCommandDialogs port([] { return static_cast<QWidget*>(nullptr); });
    SetCommandDialogPort(&port);
    // Set only after both buttons have passed every ASSERT. Without it the test could pass
    // although the work never ran.
    bool checked = false;
    WhenShown<QDialog>([&checked](QDialog& dialog) {
        for (const char* id : {"1", "2"}) {
            auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(id));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->text().isEmpty()) << id;
            EXPECT_FALSE(button->icon().isNull()) << id;
            EXPECT_GE(button->width(), button->iconSize().width()) << id;
        }
        checked = true;
        // Closes the dialog through the button named 2, so DoModal must return something other
        // than 1.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    CViewParamDlg dialog;
    EXPECT_NE(dialog.DoModal(), 1);
    // The port is a local object, so it is taken out again before it goes out of scope.
    SetCommandDialogPort(nullptr);
    EXPECT_TRUE(checked);
}
