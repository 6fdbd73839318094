// The parts-list dialog (4066 "Stückliste"): the list, Save, Print and Close.
#pragma once

#include <QDialog>

#include "exchange/CTarvMat.h"

class QListWidget;
class QPushButton;

class CPartsListDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the dialog, as object names.
    static constexpr int kListId = 6381;
    static constexpr int kSaveId = 6382;
    static constexpr int kPrintId = 6383;

    CPartsListDlg(CTarvMat& list, QWidget* parent);

    void OnInitDialog();
    void OnSave();
    void OnPrint();

    QListWidget* List() const { return m_list; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* CloseButton() const { return m_close; }

private:
    CTarvMat& m_mat;
    QListWidget* m_list = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
};

// The port the command shows the dialog through: modal, centred over the main window.
class QtPartsListDialogs : public PartsListDialogPort {
public:
    void Run(CTarvMat& list) override;
};
