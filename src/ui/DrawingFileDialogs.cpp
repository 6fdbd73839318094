// The open dialog with file facts and preview, the save dialog with the format options.
#include "ui/DrawingFileDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/MainFrameWindow.h"
#include "app/QtFileDialogs.h"
#include "platform/TextCodec.h"
#include "platform/qt/QtPainterDC.h"

namespace {

QString FromCp(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}
// Paths use the system's file name encoding, not code page 1252 as the texts do, so they go
// through this function and ToPath.
QString FromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string ToPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The template's labels and buttons on Qt's own dialog; no drives, no Help.
void SetTemplateTexts(QFileDialog& dialog, const char* caption, const FileDialogRequest& request)
{
    // Must come first: Qt's own widgets exist only in the non-native dialog, and the labels, the
    // side panel's grid and the name field are looked up among them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(FromCp(caption));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("&Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("&Aufzulistender Datentyp:"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("&Verzeichnisse:"));
    // The labels' mnemonics lead to their fields.
    const std::pair<const char*, const char*> buddies[] = {{"fileTypeLabel", "fileTypeCombo"},
                                                           {"lookInLabel", "lookInCombo"}};
    // A label that the dialog does not have under this name is passed over.
    for (const auto& [label, field] : buddies)
        if (auto* text = dialog.findChild<QLabel*>(QString::fromLatin1(label)))
            text->setBuddy(dialog.findChild<QWidget*>(QString::fromLatin1(field)));
    // No drawing folder yet: the working folder, where the export dialogs start too.
    dialog.setDirectory(request.initialDirectory.empty() ? QDir::currentPath()
                                                         : FromPath(request.initialDirectory));
    const QStringList filters = FileDialogNameFilters(request.filters);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    // Qt appends this suffix to a name typed without one.
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(FromCp(request.defaultExtension));
    if (!request.initialName.empty())
        dialog.selectFile(FromPath(request.initialName));
}

// Both constructors cast the panel's layout to QVBoxLayout without a check, so it must stay one.
QWidget* SidePanel(QFileDialog& dialog)
{
    auto* panel = new QWidget(&dialog);
    panel->setObjectName(QStringLiteral("programControls"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 0, 0, 0);
    // The column count is read before the panel is added, so the panel takes a new column to the
    // right of Qt's own widgets and spans all the rows.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    return panel;
}

} // namespace

DrawingPreviewArea::DrawingPreviewArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("6370"));
    setMinimumSize(sizeHint());
}

// Draws from what OnPreview left in shown, plan and thumbnail; while shown is false the area is
// plain grey.
void DrawingPreviewArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterDC dc(painter, DCSize{width(), height()}, DCSize{96, 96}, false);
    const DCRect client{0, 0, width(), height()};
    if (!shown) {
        dc.FillRect(client, DCBrush{false, 0xC0C0C0});
        return;
    }
    CDrawingPreview::Paint(plan, dc, client);
    // The thumbnail is used only when the plan has no picture of its own, and is scaled if the
    // area has changed its size since.
    if (plan.picture.empty() && !thumbnail.isNull())
        painter.drawImage(rect(), thumbnail);
}

// ---- open ----

COpenDrawingDlg::COpenDrawingDlg(QWidget* parent, const FileDialogRequest& request)
    : QFileDialog(parent), m_request(request)
{
    mode = request.mode;
    slideSeconds = SaneSlideSeconds(request.slideSeconds);
    // The mode picks which controls the dialog gets; false asks for the open layout, and the save
    // dialog passes true.
    const DrawingDialogLayout layout = DrawingDialogLayoutOf(mode, false);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // The caption is in code page 1252, where F6 is the o umlaut. The literal is split because the
    // hex escape would otherwise take in the letters f that follow.
    SetTemplateTexts(*this, layout.known ? layout.caption : "Zeichnungsdatei \xF6" "ffnen",
                     request);
    QWidget* panel = SidePanel(*this);
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    // In layouts without the seconds row no field is made, which is why OnInitDialog tests
    // m_seconds.
    if (layout.seconds) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Anzeige/Bild (Sek.):"), panel);
        m_seconds = new QLineEdit(panel);
        m_seconds->setObjectName(QStringLiteral("6407"));
        m_seconds->setMaxLength(40);
        label->setBuddy(m_seconds);
        row->addWidget(label);
        row->addWidget(m_seconds);
        column->addLayout(row);
    }
    // The facts labels always exist, shown only where the template has them.
    auto* group = new QGroupBox(QStringLiteral("Gew\u00e4hlte Datei"), panel);
    auto* facts = new QVBoxLayout(group);
    m_name = new QLabel(group);
    m_name->setObjectName(QStringLiteral("1100"));
    m_facts = new QLabel(group);
    m_facts->setObjectName(QStringLiteral("1101"));
    m_facts->setAlignment(Qt::AlignRight);
    facts->addWidget(m_name);
    facts->addWidget(m_facts);
    column->addWidget(group);
    // OnFileNameChange writes both labels in every mode, so they are hidden rather than left out.
    group->setVisible(layout.fileFacts);
    if (layout.preview) {
        m_previewButton = new QPushButton(QStringLiteral("&Vorschau"), panel);
        m_previewButton->setObjectName(QStringLiteral("1103"));
        // A push button in a dialog is auto-default unless told otherwise; Enter could then start
        // the preview instead of opening the file.
        m_previewButton->setAutoDefault(false);
        column->addWidget(m_previewButton);
        m_area = new DrawingPreviewArea(panel);
        column->addWidget(m_area);
        connect(m_previewButton, &QPushButton::clicked, this, &COpenDrawingDlg::OnPreview);
    }
    // The common dialog's read-only box, with the caller's label.
    if (!request.checkBoxText.empty()) {
        m_readOnly = new QCheckBox(FromCp(request.checkBoxText), panel);
        m_readOnly->setObjectName(QStringLiteral("1040"));
        m_readOnly->setChecked(request.checkBoxChecked);
        column->addWidget(m_readOnly);
    }
    column->addStretch(1);
    // The path is kept for SelectedPath, which falls back on it when the dialog reports no
    // selected file.
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        m_current = path;
        OnFileNameChange();
    });
    // A name typed by hand updates the facts through the field's own signal.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this] { OnFileNameChange(); });
}

COpenDrawingDlg::~COpenDrawingDlg() = default;

void COpenDrawingDlg::OnInitDialog()
{
    if (QWidget* main = parentWidget())
        CenterDialogOnWindow(this, 0, main);
    // Only mode 2 fills in the seconds. The unique connection keeps a second call from running the
    // handler twice for one change.
    if (mode == 2 && m_seconds) {
        m_seconds->setText(QString::fromLatin1(FormatSlideSeconds(slideSeconds).c_str()));
        // Connected after the first text, which is the seconds already held.
        connect(m_seconds, &QLineEdit::textChanged, this, &COpenDrawingDlg::OnSecondsChange,
                Qt::UniqueConnection);
    }
}

std::string COpenDrawingDlg::SelectedPath() const
{
    // The dialog resolves what stands in the name field against its directory (the name
    // typed last when the field quotes several).
    const QStringList files = selectedFiles();
    // An empty result means that nothing is chosen, and OnPreview then does nothing.
    const QString path = files.isEmpty() ? m_current : files.back();
    return path.isEmpty() ? std::string() : ToPath(path);
}

// The text is shown even when ReadFileInfo fails; the result only decides whether OnFileNameChange
// shows the name too.
bool COpenDrawingDlg::ShowFileInfo(const std::string& path)
{
    std::string text;
    const bool ok = ReadFileInfo(path, text);
    m_facts->setText(QString::fromLatin1(text.c_str()));
    return ok;
}

void COpenDrawingDlg::OnFileNameChange()
{
    const std::string path = SelectedPath();
    const bool ok = ShowFileInfo(path);
    m_name->setText(ok ? QFileInfo(FromPath(path)).fileName() : QString());
}

void COpenDrawingDlg::OnPreview()
{
    const std::string path = SelectedPath();
    // m_busy keeps a second click from starting a preview inside a running one.
    if (path.empty() || m_busy || !m_area)
        return;
    m_busy = true;
    // Override cursors stack, so each one set needs its restore; a return added before the end
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_area->shown = true;
    QImage image(m_area->size(), QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is handed on below.
        QPainter painter(&image);
        QtPainterDC dc(painter, DCSize{image.width(), image.height()}, DCSize{96, 96}, false);
        m_area->plan = m_preview.Run(path, dc, DCRect{0, 0, image.width(), image.height()});
    }
    // The image is kept only for a plan of the DrawDrawing kind; otherwise a null thumbnail leaves
    // the area to the plan alone.
    m_area->thumbnail = m_area->plan.kind == PreviewKind::DrawDrawing ? image : QImage();
    m_area->update();
    QApplication::restoreOverrideCursor();
    m_busy = false;
}

// Read at each change, so RunDrawingFileDialog finds the seconds in slideSeconds after the dialog
// has closed.
void COpenDrawingDlg::OnSecondsChange(const QString& text)
{
    slideSeconds = ReadSlideSeconds(text.toStdString());
}

void COpenDrawingDlg::OnDrawItem()
{
    if (m_area)
        m_area->update();
}

// Without the box the caller gets back the state it passed in.
bool COpenDrawingDlg::ReadOnlyChecked() const
{
    return m_readOnly ? m_readOnly->isChecked() : m_request.checkBoxChecked;
}

// ---- save ----

CSaveDrawingDlg::CSaveDrawingDlg(QWidget* parent, const FileDialogRequest& request)
    : QFileDialog(parent), m_request(request)
{
    mode = request.mode;
    const DrawingDialogLayout layout = DrawingDialogLayoutOf(mode, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    if (!request.overwritePrompt)
        setOption(QFileDialog::DontConfirmOverwrite);
    // The caption comes from the layout, else from the request's title, else from the fixed text
    // below.
    const char* caption =
        layout.known && layout.caption[0] ? layout.caption : request.title.c_str();
    SetTemplateTexts(*this, caption[0] ? caption : "Zeichnungsdatei speichern", request);
    QWidget* panel = SidePanel(*this);
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    m_twoD = new QCheckBox(QStringLiteral("Als &2D-Format speichern"), panel);
    m_twoD->setObjectName(QStringLiteral("4029"));
    m_double = new QCheckBox(QStringLiteral("&Doppelte Pr\u00e4zision"), panel);
    m_double->setObjectName(QStringLiteral("4022"));
    m_marked = new QCheckBox(QStringLiteral("&Markiertes speichern"), panel);
    m_marked->setObjectName(QStringLiteral("6179"));
    // Shown again by OnInitDialog, and only in mode 4 when the request offers it.
    m_marked->setVisible(false);
    m_marked->setEnabled(false);
    for (QCheckBox* box : {m_twoD, m_double, m_marked})
        column->addWidget(box);
    // Hidden, not left out: OnInitDialog sets both boxes in mode 4 without testing for null.
    if (!layout.formatOptions) {
        m_twoD->setVisible(false);
        m_double->setVisible(false);
    }
    if (layout.makePictures) {
        auto* pictures = new QCheckBox(QStringLiteral("Bilder erstellen"), panel);
        pictures->setObjectName(QStringLiteral("6362"));
        column->addWidget(pictures);
        connect(pictures, &QCheckBox::clicked, this, [this](bool on) { makePictures = on; });
    }
    if (layout.displayModes) {
        auto* group = new QGroupBox(QStringLiteral("Anzeigeart"), panel);
        group->setObjectName(QStringLiteral("6437"));
        auto* buttons = new QVBoxLayout(group);
        m_displayModes = new QButtonGroup(group);
        const char* const texts[] = {"Drahtmodell", "Shading", "Verdeckte Linien entf."};
        // The group ids 0 to 2 are the displayMode values, and the object names run from 6438 to
        // 6440.
        for (int i = 0; i < 3; ++i) {
            auto* button = new QRadioButton(QString::fromLatin1(texts[i]), group);
            button->setObjectName(QString::number(6438 + i));
            m_displayModes->addButton(button, i);
            buttons->addWidget(button);
        }
        column->addWidget(group);
        // Superimposition is not offered: the label and its field stay hidden and disabled.
        auto* label = new QLabel(QStringLiteral("Superimposition:"), panel);
        label->setObjectName(QStringLiteral("6371"));
        auto* field = new QLineEdit(panel);
        field->setObjectName(QStringLiteral("6372"));
        // The casts give both pointers one type, without which the list in the loop would not
        // compile.
        for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(field)}) {
            widget->setVisible(false);
            widget->setEnabled(false);
            column->addWidget(widget);
        }
        connect(m_displayModes, &QButtonGroup::idClicked, this, &CSaveDrawingDlg::OnDisplayMode);
    }
    column->addStretch(1);
    // clicked comes from the user's action and not from setChecked, so OnInitDialog has to set the
    // members along with the boxes.
    connect(m_twoD, &QCheckBox::clicked, this, &CSaveDrawingDlg::On2DFormat);
    connect(m_double, &QCheckBox::clicked, this, [this](bool on) { doublePrecision = on; });
    connect(m_marked, &QCheckBox::clicked, this, [this](bool on) { markedOnly = on; });
}

void CSaveDrawingDlg::OnDisplayMode(int chosen)
{
    // Ids outside 0 to 2 are pulled to the nearest: 5 becomes 2. Checking the button does not emit
    // idClicked, so this method is not called again.
    displayMode = std::clamp(chosen, 0, 2);
    if (m_displayModes)
        if (QAbstractButton* button = m_displayModes->button(displayMode))
            button->setChecked(true);
}

void CSaveDrawingDlg::OnInitDialog()
{
    if (QWidget* main = parentWidget())
        CenterDialogOnWindow(this, 0, main);
    // Mode 4 takes double precision from the request, but 2D starts switched off.
    if (mode == 4) {
        doublePrecision = m_request.doublePrecision;
        m_double->setChecked(doublePrecision);
        twoD = false;
        m_twoD->setChecked(false);
        if (m_request.offerMarkedOnly) {
            m_marked->setVisible(true);
            m_marked->setEnabled(true);
        }
    }
    // The member and the checked button are set together, so both agree even if the user never
    // picks one.
    if (mode == 7 && m_displayModes) {
        displayMode = 0;
        m_displayModes->button(0)->setChecked(true);
    }
}

// One click changes three things together: the twoD result, the chosen filter and the name in the
// field.
void CSaveDrawingDlg::On2DFormat()
{
    twoD = m_twoD->isChecked();
    const QStringList filters = nameFilters();
    const int index = TwoDFormatFilterIndex(twoD);
    // A filter list too short for the index leaves the filter as it is; the name below is
    // rewritten even so.
    if (index < filters.size())
        selectNameFilter(filters[index]);
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(FromPath(TwoDFormatName(ToPath(edit->text()), twoD)));
}

// The dialog lives on the stack for one run, so its results are copied after exec and before it
// goes out of scope.
FileDialogResult RunDrawingFileDialog(QWidget* owner, const FileDialogRequest& request, bool save)
{
    FileDialogResult result;
    // Built from the same request filters as the dialog's own list, so the chosen filter's text
    // can be looked up for its index.
    const QStringList filters = FileDialogNameFilters(request.filters);
    if (save) {
        CSaveDrawingDlg dialog(owner, request);
        dialog.OnInitDialog();
        result.accepted = dialog.exec() == QDialog::Accepted;
        // The options are copied even after a cancel; only the paths depend on acceptance.
        result.twoD = dialog.twoD;
        result.doublePrecision = dialog.doublePrecision;
        result.markedOnly = dialog.markedOnly;
        result.makePictures = dialog.makePictures;
        result.displayMode = dialog.displayMode;
        if (result.accepted)
            for (const QString& file : dialog.selectedFiles())
                result.paths.push_back(ToPath(file));
        // Gives -1 when the chosen filter's text is not in the list.
        result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
        return result;
    }
    COpenDrawingDlg dialog(owner, request);
    // Runs before exec, so the controls hold their starting values when the dialog appears.
    dialog.OnInitDialog();
    result.accepted = dialog.exec() == QDialog::Accepted;
    result.checkBoxChecked = dialog.ReadOnlyChecked();
    result.slideSeconds = dialog.slideSeconds;
    if (result.accepted)
        for (const QString& file : dialog.selectedFiles())
            result.paths.push_back(ToPath(file));
    result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    return result;
}
