// The program's drawing file dialogs: Qt's own file dialog with the file facts, the preview
// and the drawing-format options in its layout.
#pragma once

#include <QFileDialog>
#include <QImage>
#include <QWidget>

#include "dialogs/DrawingFileDialogs.h"
#include "platform/FileDialogs.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The preview area (6370): paints the plan of the last preview.
class DrawingPreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingPreviewArea(QWidget* parent);
    QSize sizeHint() const override { return QSize(110, 102); }
    PreviewPlan plan;
    QImage thumbnail;   // a drawn drawing that leaves no preview file
    bool shown = false; // set by the first preview and never cleared

protected:
    void paintEvent(QPaintEvent* event) override;
};

class COpenDrawingDlg : public QFileDialog {
    Q_OBJECT
public:
    COpenDrawingDlg(QWidget* parent, const FileDialogRequest& request);
    ~COpenDrawingDlg() override;
    void OnInitDialog();
    // The name field changed: the facts of the file it names.
    void OnFileNameChange();
    void OnPreview();
    void OnSecondsChange(const QString& text);
    // 1100 and 1101 from the file at path; false (both emptied) when it cannot be read.
    bool ShowFileInfo(const std::string& path);
    void OnDrawItem();
    // The file the list has selected, with its directory; empty when none.
    std::string SelectedPath() const;
    bool ReadOnlyChecked() const;
    float slideSeconds = 1.0f;
    int mode = 3;

private:
    FileDialogRequest m_request;
    QLabel* m_name = nullptr;   // 1100
    QLabel* m_facts = nullptr;  // 1101
    QPushButton* m_previewButton = nullptr; // 1103
    QCheckBox* m_readOnly = nullptr;        // 1040
    DrawingPreviewArea* m_area = nullptr;   // 6370
    QLineEdit* m_seconds = nullptr;         // 6407
    CDrawingPreview m_preview;
    bool m_busy = false;
    QString m_current;
};

class CSaveDrawingDlg : public QFileDialog {
    Q_OBJECT
public:
    CSaveDrawingDlg(QWidget* parent, const FileDialogRequest& request);
    void OnInitDialog();
    // 4029 clicked: the type list and the name follow the 2-D choice.
    void On2DFormat();
    // 6438 to 6440 clicked: the display mode, that button checked.
    void OnDisplayMode(int displayMode);
    bool twoD = false, doublePrecision = false, markedOnly = false, makePictures = false;
    int displayMode = 0;
    int mode = 4;

private:
    FileDialogRequest m_request;
    QCheckBox* m_twoD = nullptr;      // 4029
    QCheckBox* m_double = nullptr;    // 4022
    QCheckBox* m_marked = nullptr;    // 6179
    QButtonGroup* m_displayModes = nullptr; // 6438 to 6440
};

// Runs the dialog a request's mode names (DrawingDialogLayoutOf).
FileDialogResult RunDrawingFileDialog(QWidget* owner, const FileDialogRequest& request, bool save);
