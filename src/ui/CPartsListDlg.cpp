// The parts-list dialog's widgets; its lines, file and printing are the core list's.
#include "ui/CPartsListDlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/PrinterPort.h"
#include "platform/TextCodec.h"

// Keeps a reference to the list, which must outlive the dialog.
CPartsListDlg::CPartsListDlg(CTarvMat& list, QWidget* parent) : QDialog(parent), m_mat(list)
{
    setWindowTitle(QString::fromUtf8("Stückliste"));
    setObjectName("4066");
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kListId));
    // The lines are columns of characters.
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setObjectName(QString::number(kSaveId));
    m_print = new QPushButton(QStringLiteral("Drucken"), this);
    m_print->setObjectName(QString::number(kPrintId));
    m_close = new QPushButton(QStringLiteral("Beenden"), this);
    m_close->setObjectName("1");
    // Enter closes the dialog unless another button has the focus.
    m_close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(m_save, &QPushButton::clicked, this, &CPartsListDlg::OnSave);
    connect(m_print, &QPushButton::clicked, this, &CPartsListDlg::OnPrint);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it fills the widgets made above and centres by the size that resize has
    // just set.
    OnInitDialog();
}

void CPartsListDlg::OnInitDialog()
{
    // Half the dialog's size is taken from the owner's centre: for a centre at 800, 500 and a size
    // of 560 by 360 the corner is 520, 320. Without an owner the position is left to Qt.
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    // Emptied first, so a repeated call does not show the lines twice.
    m_list->clear();
    for (const std::string& line : m_mat.GetDialogLines())
        m_list->addItem(QString::fromStdString(Cp1252ToUtf8(line)));
    // The buttons follow the entries, not the lines shown, so lines without entries leave them
    // disabled.
    const bool any = !m_mat.GetEntries().empty();
    m_save->setEnabled(any);
    m_print->setEnabled(any);
}

void CPartsListDlg::OnSave()
{
    m_mat.SaveList();
}

void CPartsListDlg::OnPrint()
{
    m_mat.PrintList(GetPrinterPort());
}

void QtPartsListDialogs::Run(CTarvMat& list)
{
    // Without an active window the parent is null and the dialog is not centred. exec returns only
    // when the dialog closes, so the list is needed until then.
    CPartsListDlg dialog(list, QApplication::activeWindow());
    dialog.exec();
}
