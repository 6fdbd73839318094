// The modeless Qt window of the import progress dialog: five texts, the bar and Cancel.
#pragma once

#include <QDialog>
#include <QImage>
#include <map>
#include <memory>

#include "exchange/ImportProgressDialog.h"
#include "platform/qt/QtRasterDC.h"

class QLabel;

class ImportProgressWidget : public QDialog, public ImportProgressWindow {
public:
    ImportProgressWidget(ImportProgressDialog& dialog, QWidget* parent);

    void SetCaption(const std::string& text) override;
    void SetFieldText(int fieldId, const std::string& text) override;
    void ShowField(int fieldId, bool show) override;
    void Close() override;
    bool GetFieldClientRect(int fieldId, DCRect& rect) override;
    DeviceContext* GetFieldDC(int fieldId) override;
    void ReleaseFieldDC(int fieldId, DeviceContext* dc) override;
    DCFont GetDialogFont() override;

protected:
    void reject() override; // Escape and the title bar's close button press Cancel

private:
    ImportProgressDialog& m_dialog;
    std::map<int, QLabel*> m_fields;
    QLabel* m_bar = nullptr;
    std::unique_ptr<QtRasterDC> m_barSurface;
};

// The factory the shell installs for the core's import progress dialogs.
ImportProgressWindow* CreateImportProgressWidget(ImportProgressDialog& dialog);
