// The import progress dialog's Qt window: texts in Windows-1252, the bar painted by the core.
#include "ui/ImportProgressWidget.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/TextCodec.h"

namespace {

// Shows the import progress window and sends each cancel request to the core dialog. The core
// drives it through numeric field ids: 6442 to 6446 are text labels, 6441 is the bar. Texts arrive
// in Windows-1252 and are converted before display. To draw the bar, the core takes a raster
// surface with GetFieldDC, paints on it, and hands it back to ReleaseFieldDC, which puts the
// result on screen.
QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}

constexpr int kBarField = 6441;
constexpr int kBarWidth = 280;
constexpr int kBarHeight = 20;

} // namespace

ImportProgressWidget::ImportProgressWidget(ImportProgressDialog& dialog, QWidget* parent)
    : QDialog(parent), m_dialog(dialog)
{
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    for (int id = 6442; id <= 6446; ++id) {
        auto* label = new QLabel(this);
        label->setAlignment(id == 6445 ? Qt::AlignRight : Qt::AlignHCenter);
        label->setObjectName(QString::number(id));
        layout->addWidget(label);
        m_fields[id] = label;
    }
    m_bar = new QLabel(this);
    m_bar->setObjectName(QString::number(kBarField));
    m_bar->setFixedSize(kBarWidth, kBarHeight);
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    auto* cancel = new QPushButton(tr("Abbrechen"), this);
    cancel->setObjectName("2");
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // Cancel only informs the core dialog; the window stays up until Close is called.
    connect(cancel, &QPushButton::clicked, this, [this] { m_dialog.OnCancel(); });
    setWindowTitle(QStringLiteral("Dialog"));
    show();
}

void ImportProgressWidget::SetCaption(const std::string& text)
{
    setWindowTitle(FromCp1252(text));
}

void ImportProgressWidget::SetFieldText(int fieldId, const std::string& text)
{
    const auto at = m_fields.find(fieldId);
    if (at != m_fields.end())
        at->second->setText(FromCp1252(text));
}

void ImportProgressWidget::ShowField(int fieldId, bool show)
{
    if (fieldId == kBarField)
        m_bar->setVisible(show);
    else if (const auto at = m_fields.find(fieldId); at != m_fields.end())
        at->second->setVisible(show);
}

// Deletion waits for the event loop, so a Close reached from inside the Cancel button's click does
// not destroy the button while its signal is still running.
void ImportProgressWidget::Close()
{
    hide();
    deleteLater();
}

bool ImportProgressWidget::GetFieldClientRect(int fieldId, DCRect& rect)
{
    if (fieldId != kBarField)
        return false;
    rect = DCRect{0, 0, kBarWidth, kBarHeight};
    return true;
}

DeviceContext* ImportProgressWidget::GetFieldDC(int fieldId)
{
    if (fieldId != kBarField)
        return nullptr;
    // One surface is created on first use and kept, so earlier painting remains on it. The widget
    // owns it; callers only borrow the pointer.
    if (!m_barSurface)
        m_barSurface = std::make_unique<QtRasterDC>(kBarWidth, kBarHeight);
    return m_barSurface.get();
}

// Until this call nothing painted on the surface is visible. A null or foreign dc is ignored.
void ImportProgressWidget::ReleaseFieldDC(int fieldId, DeviceContext* dc)
{
    if (fieldId == kBarField && dc == m_barSurface.get() && m_barSurface)
        m_bar->setPixmap(QPixmap::fromImage(m_barSurface->Image().copy()));
}

DCFont ImportProgressWidget::GetDialogFont()
{
    DCFont font;
    font.face = "Arial";
    font.height = -12;
    return font;
}

// QDialog::reject is not called, so Escape does not hide the window by itself.
void ImportProgressWidget::reject()
{
    m_dialog.OnCancel();
}

ImportProgressWindow* CreateImportProgressWidget(ImportProgressDialog& dialog)
{
    return new ImportProgressWidget(dialog, QApplication::activeWindow());
}
