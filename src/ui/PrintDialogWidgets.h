// The Qt windows of printing: the options and job dialogs, the progress dialog, the preview.
#pragma once

#include "platform/qt/QtRasterDC.h"
#include "printing/PrintDialogs.h"

#include <QDialog>

#include <map>
#include <memory>

class QLabel;
class QPageLayout;
class QPainter;
class QWidget;

// The widgets of a dialog by id (each widget's object name is its id), kept equal to the
// model's control values: read before a handler runs, written after.
class WidgetControls {
public:
    void Add(int id, QWidget* widget) { m_widgets[id] = widget; }
    QWidget* Find(int id) const;
    void Read(ControlSet& controls) const;
    void Write(const ControlSet& controls);

private:
    std::map<int, QWidget*> m_widgets;
};

class PrintOptionsWidget : public QDialog {
public:
    PrintOptionsWidget(CPrintOptionsDlg& model, QWidget* parent);
    WidgetControls& Controls() { return m_controls; }

protected:
    void reject() override;

private:
    void RunHandler(void (CPrintOptionsDlg::*handler)());
    template <class Sender, class Signal>
    void Bind(Sender* sender, Signal signal, void (CPrintOptionsDlg::*handler)())
    {
        connect(sender, signal, this, [this, handler] { RunHandler(handler); });
    }
    void After(); // closes the window once the model closed
    CPrintOptionsDlg& m_model;
    WidgetControls m_controls;
    ControlSet m_values;
};

class PrintJobWidget : public QDialog {
public:
    PrintJobWidget(CPrintJobDlg& model, QWidget* parent);
    WidgetControls& Controls() { return m_controls; }

private:
    CPrintJobDlg& m_model;
    WidgetControls m_controls;
    ControlSet m_values;
};

// The modeless print progress dialog: Cancel sets the main frame's abort word.
class CPrintProgressDlg : public QDialog, public PrintProgressWindow {
public:
    explicit CPrintProgressDlg(QWidget* parent);
    void SetItemText(int id, const std::string& text) override;
    bool GetFieldClientRect(int fieldId, DCRect& rect) override;
    DeviceContext* GetFieldDC(int fieldId) override;
    void ReleaseFieldDC(int fieldId, DeviceContext* dc) override;
    DCFont GetDialogFont() override;
    void OnCancel();

protected:
    void reject() override { OnCancel(); }

private:
    std::map<int, QLabel*> m_fields;
    QLabel* m_bar = nullptr;
    std::unique_ptr<QtRasterDC> m_barSurface;
};

// One page of the preview as the printer draws it: the painter's origin at the page layout's
// printable area, the sheet's edge the limit.
void PaintPreviewPage(QPainter& painter, const QPageLayout& layout, CTarvView& view, int page);

// The port the shell installs: runs the widgets above.
class QtPrintDialogs : public PrintDialogPort {
public:
    bool RunOptions(CPrintOptionsDlg& dlg) override;
    bool RunJob(CPrintJobDlg& dlg) override;
    std::unique_ptr<PrintProgressWindow> CreateProgress() override;
    void RunPreview(CTarvView& view, int pageCount) override;
};
