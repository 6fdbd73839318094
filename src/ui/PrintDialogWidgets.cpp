// The print dialogs' widgets: controls by id, handlers in the models, the preview's pages.
#include "ui/PrintDialogWidgets.h"

#include "doc/CTarvView.h"
#include "platform/CommandPoster.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtPainterDC.h"
#include "platform/qt/QtPrinterPort.h"
#include "printing/TiledPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the printing models as Qt dialogs. For the options and job dialogs, widget states are
// copied into a ControlSet, the model works on that set through the pointer given to Attach, and
// the set is copied back when the model has changed it. The options dialog makes this round trip
// for each bound signal, while the job dialog reads once more only when Print is clicked. The
// progress window is modeless and reports a cancel through the shared abort word; its bar is drawn
// off screen and shown on release. The preview lets the view draw its pages through a painter.
// Text in a ControlSet is in code page 1252.
QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}

std::string ToCp1252(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}

// Returns the same pointer it was given, so a widget can be created, named and stored in one
// expression. The name is the id in decimal: 6113 becomes "6113".
template <class W> W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// N is deduced from the table, so the list gets exactly its entries in table order. A list index
// can therefore be used as an index into the table.
template <size_t N> QComboBox* MakeList(QWidget* parent, int id, const char* const (&entries)[N])
{
    auto* list = Named(new QComboBox(parent), id);
    for (const char* entry : entries)
        list->addItem(FromCp1252(entry));
    return list;
}

// The size is used for the label, the raster behind it and the rectangle reported to the drawing
// code. Keep all three on these constants, or the bar is drawn to a different scale than it is
// shown.
constexpr int kBarField = 6113;
constexpr int kBarWidth = 280;
constexpr int kBarHeight = 20;

} // namespace

QWidget* WidgetControls::Find(int id) const
{
    const auto at = m_widgets.find(id);
    return at == m_widgets.end() ? nullptr : at->second;
}

// Edits give their text, check boxes 0 or 1, lists their index and entries. Other widgets, such as
// labels, give only their enabled state, so a label text set by the model survives the next read.
void WidgetControls::Read(ControlSet& controls) const
{
    for (const auto& [id, w] : m_widgets) {
        ControlState& c = controls[id];
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            c.text = ToCp1252(edit->text());
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            c.check = box->isChecked() ? 1 : 0;
        else if (auto* list = qobject_cast<QComboBox*>(w)) {
            c.listIndex = list->currentIndex();
            // The set is reused for each read, so the old entries must go first. Without this a
            // list of three would hold six entries after the second read.
            c.items.clear();
            for (int i = 0; i < list->count(); ++i)
                c.items.push_back(ToCp1252(list->itemText(i)));
        }
        c.enabled = w->isEnabled();
    }
}

// Widgets without an entry in the set stay as they are. For a list only the index is written, not
// the entries; an index outside the list becomes -1, which is no selection in Qt. With three
// entries, 2 is kept and 3 turns into -1.
void WidgetControls::Write(const ControlSet& controls)
{
    for (const auto& [id, w] : m_widgets) {
        const ControlState* c = controls.Find(id);
        if (!c)
            continue;
        // Setting text, check state or index from code does not emit editingFinished, clicked or
        // activated, the signals the options dialog binds, so these assignments do not start
        // another handler.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(FromCp1252(c->text));
        else if (auto* label = qobject_cast<QLabel*>(w)) {
            // Read never fills in label texts, so an empty one means there is nothing to show yet,
            // and the text the label was built with, such as "Aufteilung: ? x ?", stays.
            if (!c->text.empty())
                label->setText(FromCp1252(c->text));
        } else if (auto* box = qobject_cast<QCheckBox*>(w))
            box->setChecked(c->check != 0);
        else if (auto* list = qobject_cast<QComboBox*>(w))
            list->setCurrentIndex(c->listIndex >= 0 && c->listIndex < list->count() ? c->listIndex
                                                                                    : -1);
        w->setEnabled(c->enabled);
    }
}

PrintOptionsWidget::PrintOptionsWidget(CPrintOptionsDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    using D = CPrintOptionsDlg;
    setWindowTitle(QStringLiteral("Druckoptionen"));
    auto* layout = new QVBoxLayout(this);
    // Registers the widget and hands it back for addRow. Only widgets that pass through here take
    // part in Read and Write; the push buttons do not.
    auto add = [this](int id, QWidget* w) {
        m_controls.Add(id, w);
        return w;
    };

    auto* area = new QGroupBox(QStringLiteral("Druckbereich"), this);
    auto* areaForm = new QFormLayout(area);
    auto* unit = MakeList(area, D::kUnitList, kPrintUnitNames);
    areaForm->addRow(QStringLiteral("&Einheit:"), add(D::kUnitList, unit));
    auto* scale = Named(new QLineEdit(area), D::kScaleEdit);
    areaForm->addRow(QStringLiteral("Ma&ßstab:"), add(D::kScaleEdit, scale));
    auto* height = Named(new QLineEdit(area), D::kPrintedHeightEdit);
    areaForm->addRow(QStringLiteral("&Höhe:"), add(D::kPrintedHeightEdit, height));
    auto* width = Named(new QLineEdit(area), D::kPrintedWidthEdit);
    areaForm->addRow(QStringLiteral("&Breite:"), add(D::kPrintedWidthEdit, width));
    auto* fit = Named(new QCheckBox(QStringLiteral("&Einpassen"), area), D::kFitCheck);
    areaForm->addRow(add(D::kFitCheck, fit));
    auto* centre =
        Named(new QCheckBox(QStringLiteral("&Zeichnung zentrieren"), area), D::kCentreCheck);
    areaForm->addRow(add(D::kCentreCheck, centre));
    areaForm->addRow(
        add(D::kDrawingSizeText,
            Named(new QLabel(QStringLiteral("Zeichnungsgröße ? x ?"), area), D::kDrawingSizeText)));
    areaForm->addRow(
        add(D::kPanelsText,
            Named(new QLabel(QStringLiteral("Aufteilung: ? x ?"), area), D::kPanelsText)));
    layout->addWidget(area);

    auto* paper = new QGroupBox(QStringLiteral("Papiereinstellungen"), this);
    auto* paperForm = new QFormLayout(paper);
    auto* orientation = MakeList(paper, D::kOrientationList, kOrientationNames);
    paperForm->addRow(QStringLiteral("&Ausrichtung:"), add(D::kOrientationList, orientation));
    paperForm->addRow(
        add(D::kPaperSizeText,
            Named(new QLabel(QStringLiteral("Größe: ? x ?"), paper), D::kPaperSizeText)));
    auto* marks = MakeList(paper, D::kPanelMarksList, kPanelMarkNames);
    paperForm->addRow(QStringLiteral("&Kachelmarken:"), add(D::kPanelMarksList, marks));
    auto* numbers =
        Named(new QCheckBox(QStringLiteral("Mar&k Panel Number"), paper), D::kPanelNumbersCheck);
    paperForm->addRow(add(D::kPanelNumbersCheck, numbers));
    auto* marked =
        Named(new QCheckBox(QStringLiteral("&Markiertes drucken"), paper), D::kMarkedOnlyCheck);
    paperForm->addRow(add(D::kMarkedOnlyCheck, marked));
    auto* quality = MakeList(paper, D::kQualityList, kPrintQualityNames);
    paperForm->addRow(QStringLiteral("&Qualität:"), add(D::kQualityList, quality));
    layout->addWidget(paper);

    auto* margins = new QGroupBox(QStringLiteral("Ränder"), this);
    auto* marginForm = new QFormLayout(margins);
    // Keeps the id, label and handler of a margin together, so that the loop below cannot pair an
    // edit with the handler of another one.
    struct MarginRow {
        int id;
        const char* label;
        void (CPrintOptionsDlg::*handler)();
    };
    const MarginRow rows[] = {
        {D::kTopMarginEdit, "&Oben:", &CPrintOptionsDlg::OnTopMarginKillFocus},
        {D::kBottomMarginEdit, "&Unten:", &CPrintOptionsDlg::OnBottomMarginKillFocus},
        {D::kLeftMarginEdit, "&Links:", &CPrintOptionsDlg::OnLeftMarginKillFocus},
        {D::kRightMarginEdit, "&Rechts:", &CPrintOptionsDlg::OnRightMarginKillFocus},
    };
    for (const MarginRow& row : rows) {
        auto* edit = Named(new QLineEdit(margins), row.id);
        marginForm->addRow(QString::fromUtf8(row.label), add(row.id, edit));
        // editingFinished comes on Enter or when the edit loses the focus, not on each keystroke,
        // so the handler sees a finished entry.
        Bind(edit, &QLineEdit::editingFinished, row.handler);
    }
    layout->addWidget(margins);

    auto* buttons = new QHBoxLayout;
    auto* print = Named(new QPushButton(QStringLiteral("&Drucken"), this), 1);
    // Enter in an edit clicks this button. The edit emits editingFinished first, so the value's
    // own handler has run before OnPrint does.
    print->setDefault(true);
    auto* preview = Named(new QPushButton(QStringLiteral("&Vorschau..."), this), D::kPreviewButton);
    auto* setup =
        Named(new QPushButton(QStringLiteral("Drucker &Setup..."), this), D::kPrinterSetupButton);
    auto* cancel = Named(new QPushButton(QStringLiteral("Abbrechen"), this), 2);
    for (QPushButton* b : {print, preview, setup, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    using H = void (CPrintOptionsDlg::*)();
    // The lambda in Bind takes no arguments, so Qt drops the bool of clicked and the int of
    // activated. Handlers get the new state from the control set, which RunHandler has read just
    // before.
    Bind(scale, &QLineEdit::editingFinished, H(&CPrintOptionsDlg::OnScaleKillFocus));
    Bind(height, &QLineEdit::editingFinished, H(&CPrintOptionsDlg::OnPrintedHeightKillFocus));
    Bind(width, &QLineEdit::editingFinished, H(&CPrintOptionsDlg::OnPrintedWidthKillFocus));
    Bind(fit, &QCheckBox::clicked, H(&CPrintOptionsDlg::OnFitClicked));
    Bind(centre, &QCheckBox::clicked, H(&CPrintOptionsDlg::OnCentreClicked));
    Bind(unit, &QComboBox::activated, H(&CPrintOptionsDlg::OnUnitChange));
    Bind(orientation, &QComboBox::activated, H(&CPrintOptionsDlg::OnOrientationChange));
    Bind(print, &QPushButton::clicked, H(&CPrintOptionsDlg::OnPrint));
    Bind(preview, &QPushButton::clicked, H(&CPrintOptionsDlg::OnPreview));
    Bind(setup, &QPushButton::clicked, H(&CPrintOptionsDlg::OnPrinterSetup));
    Bind(cancel, &QPushButton::clicked, H(&CPrintOptionsDlg::OnCancel));

    // The order matters. The first read gives the set the list entries and enabled states, Attach
    // lets the model reach it, OnInitDialog puts in the starting values, and Write shows them. The
    // set is a member of this widget, so the model can use it only while the widget lives.
    m_controls.Read(m_values);
    m_model.Attach(&m_values);
    m_model.OnInitDialog();
    m_controls.Write(m_values);
}

// The read hands the handler what the user has entered, and the write shows what the handler
// changed. The check for closing comes last, when model and widgets agree again.
void PrintOptionsWidget::RunHandler(void (CPrintOptionsDlg::*handler)())
{
    m_controls.Read(m_values);
    (m_model.*handler)();
    m_controls.Write(m_values);
    After();
}

void PrintOptionsWidget::After()
{
    if (!m_model.IsClosed())
        return;
    // The base class is named on purpose in the other branch. A plain reject() would call the
    // override below, which runs OnCancel and comes back here without end.
    if (m_model.IsAccepted())
        accept();
    else
        QDialog::reject();
}

// Escape and the window's close button arrive here as well, so they take the same way through the
// model as Cancel. The window closes only if the model reports itself closed afterwards.
void PrintOptionsWidget::reject()
{
    RunHandler(&CPrintOptionsDlg::OnCancel);
}

PrintJobWidget::PrintJobWidget(CPrintJobDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Tarvendix Print"));
    auto* form = new QFormLayout(this);
    auto* copies = Named(new QLineEdit(this), CPrintJobDlg::kCopiesEdit);
    form->addRow(QStringLiteral("&Copies:"), copies);
    auto* mode = Named(new QComboBox(this), CPrintJobDlg::kModeList);
    for (const char* name : kPrintModeNames)
        mode->addItem(QString::fromUtf8(name));
    form->addRow(QStringLiteral("Print &with:"), mode);
    auto* toFile =
        Named(new QCheckBox(QStringLiteral("Print to &File"), this), CPrintJobDlg::kToFileCheck);
    form->addRow(toFile);
    auto* buttons = new QHBoxLayout;
    auto* print = Named(new QPushButton(QStringLiteral("&Print"), this), 1);
    print->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), 2);
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    m_controls.Add(CPrintJobDlg::kCopiesEdit, copies);
    m_controls.Add(CPrintJobDlg::kModeList, mode);
    m_controls.Add(CPrintJobDlg::kToFileCheck, toFile);
    // A false result from OnOK leaves the dialog open with the user's entries untouched, as
    // nothing is written back here.
    connect(print, &QPushButton::clicked, this, [this] {
        m_controls.Read(m_values);
        if (m_model.OnOK())
            accept();
    });
    // Cancel closes the dialog without a call to the model; RunJob then returns false.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_controls.Read(m_values);
    m_model.Attach(&m_values);
    m_model.OnInitDialog();
    m_controls.Write(m_values);
}

// A window of its own, not the main window's child: disabling the main window for the print
// would disable its children, Cancel with them.
CPrintProgressDlg::CPrintProgressDlg(QWidget* parent) : QDialog(nullptr, Qt::Dialog)
{
    // Its creation clears the abort word, its Cancel sets it.
    PrintAbortWord() = 0;
    // Being modeless, show() below returns at once and the caller can go on printing while the
    // window is up.
    setModal(false);
    setWindowTitle(QStringLiteral("Tarvendix"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Drucke"), this), 0, Qt::AlignHCenter);
    // The order is that on screen. Id 0 stands for the fixed word "auf" between the first two
    // fields; it is not stored in m_fields, so SetItemText cannot change it.
    for (int id : {6107, 0, 6108, 6109, 6111, 6112}) {
        auto* label = new QLabel(id == 0 ? QStringLiteral("auf") : QString(), this);
        label->setAlignment(Qt::AlignHCenter);
        if (id != 0) {
            label->setObjectName(QString::number(id));
            m_fields[id] = label;
        }
        layout->addWidget(label);
    }
    m_bar = new QLabel(this);
    m_bar->setObjectName(QString::number(kBarField));
    m_bar->setFixedSize(kBarWidth, kBarHeight);
    m_bar->setFrameShape(QFrame::Box);
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    auto* cancel = Named(new QPushButton(QStringLiteral("Abbrechen"), this), 2);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The size must be final before centring, because rect().center() depends on it. With a parent
    // of 800 x 600 at (0, 0) and a dialog of 300 x 200, the move goes to (399, 299) - (149, 99) =
    // (250, 200). The parent serves for this position only.
    adjustSize();
    if (parent)
        move(parent->geometry().center() - rect().center());
    show();
}

// Only sets the word and hides the window. The object stays alive until its owner deletes it, so
// calls that set fields after a cancel still find their labels.
void CPrintProgressDlg::OnCancel()
{
    PrintAbortWord() = 1;
    hide();
}

// Ids without a text label, the bar's among them, are ignored.
void CPrintProgressDlg::SetItemText(int id, const std::string& text)
{
    if (const auto at = m_fields.find(id); at != m_fields.end())
        at->second->setText(FromCp1252(text));
}

// Only the bar has a drawing area. For other ids the result is false and rect keeps its old value.
bool CPrintProgressDlg::GetFieldClientRect(int fieldId, DCRect& rect)
{
    if (fieldId != kBarField)
        return false;
    rect = DCRect{0, 0, kBarWidth, kBarHeight};
    return true;
}

DeviceContext* CPrintProgressDlg::GetFieldDC(int fieldId)
{
    if (fieldId != kBarField)
        return nullptr;
    // Created at the first request and then reused, so what was drawn earlier is still there at
    // the next one. The dialog keeps ownership; the caller hands the pointer back to
    // ReleaseFieldDC and must not delete it.
    if (!m_barSurface)
        m_barSurface = std::make_unique<QtRasterDC>(kBarWidth, kBarHeight);
    return m_barSurface.get();
}

void CPrintProgressDlg::ReleaseFieldDC(int fieldId, DeviceContext* dc)
{
    // Drawing becomes visible only here, when the raster goes into the label. The deep copy keeps
    // the shown picture apart from later drawing on the same surface.
    if (fieldId == kBarField && m_barSurface && dc == m_barSurface.get())
        m_bar->setPixmap(QPixmap::fromImage(m_barSurface->Image().copy()));
}

DCFont CPrintProgressDlg::GetDialogFont()
{
    DCFont font;
    font.face = "Arial";
    font.height = -12;
    return font;
}

bool QtPrintDialogs::RunOptions(CPrintOptionsDlg& dlg)
{
    PrintOptionsWidget widget(dlg, QApplication::activeWindow());
    return widget.exec() == QDialog::Accepted;
}

bool QtPrintDialogs::RunJob(CPrintJobDlg& dlg)
{
    PrintJobWidget widget(dlg, QApplication::activeWindow());
    return widget.exec() == QDialog::Accepted;
}

// The caller owns the window. The active window may be null, in which case the dialog is not
// centred.
std::unique_ptr<PrintProgressWindow> QtPrintDialogs::CreateProgress()
{
    return std::make_unique<CPrintProgressDlg>(QApplication::activeWindow());
}

void PaintPreviewPage(QPainter& painter, const QPageLayout& layout, CTarvView& view, int page)
{
    const int dpi = QtPrinterPort::kDotsPerInch;
    const QRect paint = layout.paintRectPixels(dpi);
    // Moves the sheet into the painter's coordinates, whose origin is the corner of the printable
    // area. If that area starts at (100, 100), a sheet from (0, 0) now starts at (-100, -100) with
    // its size unchanged.
    const QRect sheet = layout.fullRectPixels(dpi).translated(-paint.topLeft());
    QtPainterDC dc(painter, {paint.width(), paint.height()}, {dpi, dpi});
    dc.SetSheetLimit(sheet);
    CPrintInfo info;
    info.preview = true;
    info.currentPage = page;
    view.OnPrint(dc, info);
}

void QtPrintDialogs::RunPreview(CTarvView& view, int pageCount)
{
    QPrinter printer(QPrinter::HighResolution);
    // PaintPreviewPage works out its pixel rectangles with the same constant, so the printer's
    // resolution has to match it or the pages come out at the wrong scale.
    printer.setResolution(QtPrinterPort::kDotsPerInch);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const PrintSettings& settings = CurrentPrintSettings();
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Seitenansicht"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* preview = new QPrintPreviewWidget(&printer, &dialog);
    layout->addWidget(preview);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Drucken..."), &dialog);
    auto* close = new QPushButton(QStringLiteral("&Schließen"), &dialog);
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The preview widget emits this whenever it needs its pages, so all of them are drawn each
    // time. The captured view must outlive the dialog, which it does because exec() blocks below.
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &dialog,
                     [&view, pageCount](QPrinter* target) {
                         QPainter painter(target);
                         for (int page = 1; page <= pageCount; ++page) {
                             // The painter has already opened the first page. Three pages need two
                             // calls; one before page 1 would put an empty sheet in front.
                             if (page > 1)
                                 target->newPage();
                             PaintPreviewPage(painter, target->pageLayout(), view, page);
                         }
                     });
    QObject::connect(print, &QPushButton::clicked, &dialog, [&dialog] {
        // The dialog is told to close first, and the print command is posted rather than run
        // inside this click.
        dialog.accept();
        GetCommandPoster().PostCommand(57607, 0);
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.resize(700, 800);
    dialog.exec();
}
