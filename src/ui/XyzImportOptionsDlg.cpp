// The XYZ import's options dialog: four kinds of entity, the size for crosses and circles.
#include "ui/XyzImportOptionsDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Shows a model's four entity choices and its size value, and leaves the decisions to the model. A
// radio click goes to the model's Check, after which ShowChecked copies the checked id and the
// enabled state back into the widgets. OK hands the edit's text to the model, which can refuse it
// and so keep the dialog open. Run wraps this in a modal call and reports whether the dialog was
// accepted.
XyzImportOptionsDlg::XyzImportOptionsDlg(XyzImportOptionsDialog& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("XYZ-Import"));
    setObjectName("4078");
    static const char* const kCaptions[4] = {"Polylinien", "Kurven", "Kreuze", "Kreise"};
    auto* group = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(QString::fromUtf8(kCaptions[i]), this);
        // Names and group ids count up from kPolylines, so the caption order must match the
        // model's ids: "Kreuze" at index 2 gets kPolylines + 2.
        m_radios[i]->setObjectName(QString::number(XyzImportOptionsDialog::kPolylines + i));
        group->addButton(m_radios[i], XyzImportOptionsDialog::kPolylines + i);
        layout->addWidget(m_radios[i]);
    }
    m_label = new QLabel(QString::fromUtf8("Größe:"), this);
    m_label->setObjectName("-1");
    m_value = new QLineEdit(this);
    m_value->setObjectName(QString::number(XyzImportOptionsDialog::kValueEdit));
    m_label->setBuddy(m_value);
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_value);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &XyzImportOptionsDlg::accept);
    // Cancel doesn't consult the model; choices already passed to Check are not undone here.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idClicked comes from user clicks, not from setChecked, so ShowChecked can set a radio
    // without re-entering this handler.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        m_model.Check(id);
        ShowChecked();
    });
    m_value->setText(QString::fromStdString(FormatXyzValue(m_model.value)));
    m_model.OnInitDialog();
    // Has to follow OnInitDialog to show the state that call leaves behind.
    ShowChecked();
    // The size must be settled before centring: a 200 by 160 dialog over a centre of (500, 400)
    // moves to (400, 320).
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

QRadioButton* XyzImportOptionsDlg::Radio(int id) const
{
    const int i = id - XyzImportOptionsDialog::kPolylines;
    // Ids outside the four, on either side, give null, which ShowChecked relies on to leave the
    // radios untouched.
    return i >= 0 && i < 4 ? m_radios[i] : nullptr;
}

void XyzImportOptionsDlg::ShowChecked()
{
    if (QRadioButton* radio = Radio(m_model.Checked()))
        radio->setChecked(true);
    const bool enabled = m_model.IsValueEnabled();
    m_value->setEnabled(enabled);
    m_label->setEnabled(enabled);
}

void XyzImportOptionsDlg::accept()
{
    // A text that is no number keeps the dialog open (the model says so).
    if (m_model.OnOK(m_value->text().toStdString()))
        QDialog::accept();
}

bool QtXyzOptionsDialogs::Run(XyzImportOptionsDialog& dialog)
{
    // With no active window the parent is null, and the constructor then skips the centring.
    XyzImportOptionsDlg window(dialog, QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}
