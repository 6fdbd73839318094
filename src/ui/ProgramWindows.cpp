// The input dialog, the text window, ANYKEY's wait and the recording options, as Qt widgets.
#include "ui/ProgramWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/TextCodec.h"
#include "platform/qt/QtCommandPoster.h"

namespace {

// Gives a running program its windows: a line of input, a text window on a character grid, a wait
// for a key, and a dialog of four recording options. The dialogs run modally and hand values back
// only when accepted. The text window keeps its content in an image, which drawing changes and
// painting copies to the screen. The key wait runs an event loop of its own under an
// application-wide filter, with posted commands held until it ends. Program strings are in code
// page 1252 and become QString at this border.
QColor FromColorRef(std::uint32_t c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// This is whichever window is active at the moment of the call, and null when the application has
// none. Qt accepts a null parent, but other uses must test for it.
QWidget* MainWindow()
{
    return QApplication::activeWindow();
}

// The virtual-key code of a key as the accelerator tables number keys.
int VirtualKey(const QKeyEvent& event)
{
    const int key = event.key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // the codes of digits and capital letters
    // The function keys are consecutive in both numberings, so the distance from F1 carries over:
    // F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_End: return 0x23;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    // Keys outside the table give 0, the same value KeyWaiter uses for a mouse button, so a caller
    // cannot tell the two apart.
    default: return 0;
    }
}

// Takes key and button presses until one arrives; nothing else runs meanwhile.
class KeyWaiter : public QObject {
public:
    int Wait()
    {
        // A filter on the application object sees events before their receivers do, whichever
        // widget has the focus. It has to be in place before the loop starts, since only the
        // filter ends the loop.
        qApp->installEventFilter(this);
        m_loop.exec(QEventLoop::AllEvents);
        qApp->removeEventFilter(this);
        return m_key;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Any key press ends the wait, even a lone Shift, which has no entry in VirtualKey and
            // gives 0.
            m_key = VirtualKey(*static_cast<QKeyEvent*>(event));
            m_loop.quit();
            return true;
        case QEvent::MouseButtonPress:
            m_key = 0;
            m_loop.quit();
            return true;
        case QEvent::ShortcutOverride:
            // Accepted, so no accelerator takes the key before it arrives as a key press.
            event->accept();
            return true;
        // Swallowed without ending the wait, so that no widget reacts to the mouse or to a key
        // being let go in the meantime.
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Shortcut:
        case QEvent::Wheel:
            return true;
        default:
            // Everything else, such as painting and timers, passes through, so windows still
            // redraw during the wait.
            return false;
        }
    }

private:
    QEventLoop m_loop;
    int m_key = 0;
};

} // namespace

CProgramInputDlg::CProgramInputDlg(const QString& prompt, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Eingabe"));
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(prompt, this);
    m_prompt->setObjectName(QStringLiteral("6212"));
    m_prompt->setWordWrap(true);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("6211"));
    // Typed or pasted text stops at 255 characters.
    m_edit->setMaxLength(255);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QString CProgramInputDlg::Text() const
{
    return m_edit->text();
}

void CProgramInputDlg::keyPressEvent(QKeyEvent* event)
{
    // Noted before the base class rejects the dialog. Escape and the Cancel button both end in
    // Rejected, and this flag is what tells them apart.
    if (event->key() == Qt::Key_Escape)
        m_escape = true;
    QDialog::keyPressEvent(event);
}

CProgramTextWindow::CProgramTextWindow(int rows, int columns, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    setWindowTitle(QStringLiteral("Textfenster"));
    const QFontMetrics metrics(m_font);
    // The width of one M serves for all characters, as the font has a fixed pitch. The lower bound
    // of 1 keeps a cell from having no size.
    m_cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_cellHeight = std::max(1, metrics.height());
    m_ascent = metrics.ascent();
    // The image holds exactly the grid: 25 rows and 80 columns with cells of 8 x 16 pixels make
    // 640 x 400. The window is fixed to this size, so the content never needs scaling.
    m_surface = QImage(columns * m_cellWidth, rows * m_cellHeight, QImage::Format_RGB32);
    m_surface.fill(Qt::white);
    setFixedSize(m_surface.size());
    // paintEvent covers the whole window with the image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CProgramTextWindow::DrawText(int column, int row, const QString& text, QColor foreground,
                                  QColor background)
{
    QPainter painter(&m_surface);
    painter.setFont(m_font);
    // Columns and rows count from 1. With cells 8 pixels wide, column 3 starts at x = 16. Text
    // past the right edge is cut off by the image and does not wrap.
    const int x = (column - 1) * m_cellWidth;
    const int y = (row - 1) * m_cellHeight;
    // One character per cell, kept inside the cells: a face whose advance is not a whole
    // pixel would otherwise drift off the grid that the column numbers count in.
    const QRect cells(x, y, int(text.size()) * m_cellWidth, m_cellHeight);
    // Filling first removes what stood in these cells; otherwise new characters would be drawn
    // over the old ones.
    painter.fillRect(cells, background);
    painter.setClipRect(cells);
    painter.setPen(foreground);
    for (qsizetype i = 0; i < text.size(); ++i)
        painter.drawText(x + int(i) * m_cellWidth, y + m_ascent, QString(text[i]));
    // Only asks for a repaint; the change appears on screen once events are processed.
    update();
}

void CProgramTextWindow::Clear()
{
    m_surface.fill(Qt::white);
    update();
}

void CProgramTextWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}

bool QtProgramWindows::AskProgramInput(const std::string& prompt, std::string& text,
                                       bool& escape)
{
    CProgramInputDlg dialog(QString::fromUtf8(Cp1252ToUtf8(prompt)), MainWindow());
    // After a cancel, text keeps the caller's value, while escape is set in either case.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    escape = dialog.EscapePressed();
    if (accepted)
        text = Utf8ToCp1252(dialog.Text().toStdString());
    return accepted;
}

void QtProgramWindows::CreateTextWindow(int rows, int columns)
{
    // There is at most one text window, so a new one replaces the old one and its content.
    DestroyTextWindow();
    m_text = new CProgramTextWindow(rows, columns, MainWindow());
    m_text->show();
}

void QtProgramWindows::DestroyTextWindow()
{
    // Deleting null does nothing, so this also works when no window is open, as on the first
    // CreateTextWindow.
    delete m_text.data();
    m_text = nullptr;
}

void QtProgramWindows::DrawTextWindowText(int column, int row, const std::string& text,
                                          std::uint32_t foreground, std::uint32_t background)
{
    // Without a window the call does nothing. Colours have red in the lowest byte: 0x0000FF is
    // pure red and 0xFF0000 pure blue.
    if (m_text)
        m_text->DrawText(column, row, QString::fromUtf8(Cp1252ToUtf8(text)),
                         FromColorRef(foreground), FromColorRef(background));
}

void QtProgramWindows::ClearTextWindow()
{
    if (m_text)
        m_text->Clear();
}

int QtProgramWindows::WaitForKey()
{
    if (QWidget* main = MainWindow())
        main->setFocus();
    // Commands posted meanwhile wait until the program goes on.
    const bool wasHolding = QtCommandPoster::IsHolding();
    // The former state is put back afterwards instead of plain false, so a wait inside an outer
    // hold does not release that hold.
    QtCommandPoster::SetHolding(true);
    KeyWaiter waiter;
    const int key = waiter.Wait();
    QtCommandPoster::SetHolding(wasHolding);
    return key;
}

CMacroOptionsWidget::CMacroOptionsWidget(const bool (&checks)[4], QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Makrooptionen"));
    // The controls in the model's order: colour, layer, points, parameters.
    static const struct {
        const char* name;
        const char* label;
    } kBoxes[4] = {{"6520", "Farbe aufzeichnen"},
                   {"6516", "Layer aufzeichnen"},
                   {"6519", "Punkte aufzeichnen"},
                   {"6517", "Parameter aufzeichnen"}};
    auto* layout = new QVBoxLayout(this);
    // Box i belongs to checks[i], here and in Read, so reordering the table would change which
    // option a box sets.
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kBoxes[i].label), this);
        m_boxes[i]->setObjectName(QString::fromLatin1(kBoxes[i].name));
        m_boxes[i]->setChecked(checks[i]);
        layout->addWidget(m_boxes[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CMacroOptionsWidget::Read(bool (&checks)[4]) const
{
    for (int i = 0; i < 4; ++i)
        checks[i] = m_boxes[i]->isChecked();
}

bool QtProgramWindows::RunMacroOptions(bool (&checks)[4])
{
    CMacroOptionsWidget dialog(checks, MainWindow());
    // A cancel returns before Read, so the caller's four values stay as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Read(checks);
    return true;
}
