// The input dialog and the text window of a running program, its wait for a key, and the
// recording options.
#pragma once

#include "platform/ProgramWindowPort.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

// INPUT's dialog: the prompt (6212), the entry field (6211), OK and Cancel. An Esc key-down
// ends it as cancelled and is reported, so the program can read it as SYS(999).
class CProgramInputDlg : public QDialog {
public:
    CProgramInputDlg(const QString& prompt, QWidget* parent);
    QString Text() const;
    bool EscapePressed() const { return m_escape; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
    bool m_escape = false;
};

// The text window: a raster of its own that the widget shows, so a covered part comes back.
class CProgramTextWindow : public QWidget {
public:
    CProgramTextWindow(int rows, int columns, QWidget* parent);
    void DrawText(int column, int row, const QString& text, QColor foreground, QColor background);
    void Clear();
    const QImage& Surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    int m_cellWidth = 8;
    int m_cellHeight = 16;
    int m_ascent = 12;
    QImage m_surface;
};

// The recording options (template 4080): four check boxes, OK and Cancel.
class CMacroOptionsWidget : public QDialog {
public:
    CMacroOptionsWidget(const bool (&checks)[4], QWidget* parent);
    void Read(bool (&checks)[4]) const;

private:
    QCheckBox* m_boxes[4];
};

class QtProgramWindows : public ProgramWindowPort {
public:
    bool AskProgramInput(const std::string& prompt, std::string& text, bool& escape) override;
    void CreateTextWindow(int rows, int columns) override;
    void DestroyTextWindow() override;
    void DrawTextWindowText(int column, int row, const std::string& text,
                            std::uint32_t foreground, std::uint32_t background) override;
    void ClearTextWindow() override;
    int WaitForKey() override;
    bool RunMacroOptions(bool (&checks)[4]) override;
    CProgramTextWindow* TextWindow() const { return m_text.data(); }

private:
    QPointer<CProgramTextWindow> m_text;
};
