// The XYZ import's options dialog (4078) as widgets over its model.
#pragma once

#include <QDialog>

#include "exchange/XyzImportOptions.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class XyzImportOptionsDlg : public QDialog {
    Q_OBJECT
public:
    XyzImportOptionsDlg(XyzImportOptionsDialog& model, QWidget* parent);

    QRadioButton* Radio(int id) const;
    QLineEdit* ValueEdit() const { return m_value; }
    QLabel* ValueLabel() const { return m_label; }
    void accept() override;

private:
    void ShowChecked();

    XyzImportOptionsDialog& m_model;
    QRadioButton* m_radios[4] = {};
    QLineEdit* m_value = nullptr;
    QLabel* m_label = nullptr;
};

// The port the import shows the dialog through: modal, centred over the main window.
class QtXyzOptionsDialogs : public XyzOptionsDialogPort {
public:
    bool Run(XyzImportOptionsDialog& dialog) override;
};
