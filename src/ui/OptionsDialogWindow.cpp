// The options dialog's window and the palette pop-up: Qt widgets over the core's models.
#include "ui/OptionsDialogWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>

#include "app/MainFrameWindow.h"
#include "dialogs/COptionsDialog.h"
#include "dialogs/CPalettePopupDlg.h"
#include "dialogs/OptionDialogTemplates.h"
#include "doc/CMainFrame.h"
#include "platform/DialogControls.h"
#include "platform/qt/QtPainterDC.h"
#include "ui/QtToolGroups.h"
#include "ui/QtToolImages.h"
#include "ui/QtToolbox.h"
#include "ui/TemplateWindow.h"

namespace {

// Puts Qt windows around the options and palette models, which hold the state and make the
// decisions. Clicks and cancel requests go to the model; the model answers through WriteControls,
// which refreshes the page controls, tabs and owner-drawn areas. Painting runs the other way:
// paint events wrap a QPainter in a device context and let the model draw, or take colours and the
// preview file from it. The palette pop-up is opened from here beside a button and talks to its
// own model until Destroy cuts the link.
QColor ColorOfRef(ColorRef c)
{
    // Red is the low byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

OptionsTabButton::OptionsTabButton(COptionsDialog& model, int id, QWidget* parent)
    : QPushButton(parent), m_model(model), m_id(id)
{
    setObjectName(QString::number(id));
    setFlat(true);
    // Push buttons in a QDialog are auto-default, so without this Enter on a focused tab would
    // click it.
    setAutoDefault(false);
}

QSize OptionsTabButton::sizeHint() const
{
    const DCSize size = m_model.OnMeasureItem(m_id);
    return QSize(size.cx, size.cy);
}

void OptionsTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterDC dc(painter, DCSize{width(), height()}, DCSize{96, 96}, false);
    m_model.OnDrawItem(m_id, dc, DCRect{0, 0, width(), height()}, hasFocus());
}

OptionsDialogWindow::OptionsDialogWindow(QWidget* parent, COptionsDialog& model)
    : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("dialog-4059"));
    setWindowTitle(QStringLiteral("Optionen"));
    setFont(TemplateFont());
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    m_backRow = new QWidget(this);
    m_frontRow = new QWidget(this);
    // The back row is added first and so stands above the front row. Both stay empty until
    // SyncPages deals the tabs out.
    for (QWidget* row : {m_backRow, m_frontRow}) {
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        column->addWidget(row);
    }
    for (int k = 0; k < 8; ++k) {
        auto* tab = new OptionsTabButton(model, COptionsDialog::kFirstTab + k, this);
        tab->setFixedSize(tab->sizeHint());
        connect(tab, &QPushButton::clicked, this, [this, k] {
            m_model.OnControlNotify(COptionsDialog::kFirstTab + k, ControlNotify::Clicked);
        });
        m_tabs[std::size_t(k)] = tab;
    }
    m_stack = new QStackedWidget(this);
    m_stack->setContentsMargins(8, 8, 8, 8);
    for (int page = 1; page <= 8; ++page) {
        auto* host = new QWidget(m_stack);
        host->setObjectName(QStringLiteral("page-%1").arg(page));
        // A page without a template still gets its empty host, which keeps page n at stack index n
        // - 1 as SyncPages expects.
        if (const DialogTemplate* tmpl = OptionsPageTemplate(page)) {
            m_pages[std::size_t(page - 1)] = new TemplateControls(host, model, *tmpl);
            // The rows stand at the top of the page.
            if (auto* rows = qobject_cast<QBoxLayout*>(host->layout()))
                rows->addStretch(1);
        }
        m_stack->addWidget(host);
    }
    column->addWidget(m_stack, 1);
    auto* buttons = new QWidget(this);
    if (const DialogTemplate* tmpl = FindOptionDialogTemplate(4059)) {
        m_frame = new TemplateControls(buttons, model, *tmpl);
        UseBitmapButtons(*m_frame);
    }
    column->addSpacing(12);
    column->addWidget(buttons);
    // The owner-drawn colour buttons and the preview paint themselves from the model.
    for (int id : {6354, 6359, 6435})
        if (QWidget* w = Control(id)) {
            // The filter lets eventFilter take over the painting of these three controls.
            w->installEventFilter(this);
            if (id == 6354)
                w->setFixedSize(m_model.previewSize.cx, m_model.previewSize.cy);
        }
}

// Pages are searched before the frame's own buttons, so an id found on a page wins. The result is
// null when no template holds the id, and callers check for that.
QWidget* OptionsDialogWindow::Control(int id) const
{
    for (TemplateControls* page : m_pages)
        if (page)
            if (QWidget* w = page->Control(id))
                return w;
    return m_frame ? m_frame->Control(id) : nullptr;
}

void OptionsDialogWindow::ReadControls(ControlSet& controls)
{
    for (TemplateControls* page : m_pages)
        if (page)
            page->Read(controls);
}

void OptionsDialogWindow::WriteControls(const ControlSet& controls)
{
    for (TemplateControls* page : m_pages)
        if (page)
            page->Write(controls);
    SyncPages();
}

// A button is changed only when both it and its picture exist; otherwise it keeps its text
// caption, so the dialog stays usable without the bitmaps.
void UseBitmapButtons(TemplateControls& controls)
{
    const std::pair<int, const char*> buttons[] = {{1, "OKU"}, {2, "CANCELU"}};
    for (const auto& [id, picture] : buttons) {
        auto* button = qobject_cast<QPushButton*>(controls.Control(id));
        const QPixmap pixmap = NamedBitmapPixmap(picture);
        if (!button || pixmap.isNull())
            continue;
        // The pictures carry the captions.
        button->setIcon(QIcon(pixmap));
        button->setIconSize(pixmap.size());
        button->setMinimumSize(pixmap.size() + QSize(6, 6));
        button->setText(QString());
        button->setFlat(true);
    }
}

// Applies column counts changed in the options to the tool boxes. The order of groups must match
// that of the model's columnsChanged flags and of the states array below, since one index serves
// all three.
void ResizeChangedToolboxes(COptionsDialog& model)
{
    CMainFrame* frame = GetMainFrame();
    auto* forms = frame ? dynamic_cast<QtToolGroupForms*>(frame->GetToolGroupForms()) : nullptr;
    const ToolGroup groups[4] = {ToolGroup::Command, ToolGroup::View, ToolGroup::Color,
                                 ToolGroup::Snap};
    for (int i = 0; i < 4; ++i) {
        if (!model.columnsChanged[std::size_t(i)])
            continue;
        // Cleared even when no box is visible, so a change is handled once and not again on the
        // next SyncPages.
        model.columnsChanged[std::size_t(i)] = false;
        // A visible floating box takes its new column count at once.
        CTvToolbox* box = forms ? forms->Box(groups[i]) : nullptr;
        if (frame && box && box->isVisible()) {
            const ToolGroupState* states[4] = {&frame->m_commandTool, &frame->m_viewTool,
                                               &frame->m_colorTool, &frame->m_snapTool};
            box->SetColumns(states[i]->columns);
        }
    }
}

// Brings the window in line with the model after WriteControls: tool boxes first, then page, tab
// rows, tab states and repaints.
void OptionsDialogWindow::SyncPages()
{
    ResizeChangedToolboxes(m_model);
    // The page controls' own visibility follows the model's ranges; the stack shows the
    // current page.
    const int page = m_model.CurrentPage();
    // Model pages count from 1, the stack from 0.
    m_stack->setCurrentIndex(page - 1);
    // Tabs move only when the front row changes. Tabs 0 to 3 form row 0 and tabs 4 to 7 row 1, so
    // with FrontRow 1 the last four go to the front. Adding a tab to a row's layout also makes
    // that row its parent, which is why paintEvent maps tab positions back to the dialog.
    if (m_rowsFor != m_model.FrontRow()) {
        m_rowsFor = m_model.FrontRow();
        auto* back = static_cast<QHBoxLayout*>(m_backRow->layout());
        auto* front = static_cast<QHBoxLayout*>(m_frontRow->layout());
        for (int k = 0; k < 8; ++k) {
            const int row = k < 4 ? 0 : 1;
            OptionsTabButton* tab = m_tabs[std::size_t(k)];
            (row == m_rowsFor ? front : back)->addWidget(tab);
        }
        back->addStretch(1);
        front->addStretch(1);
    }
    for (int k = 0; k < 8; ++k) {
        OptionsTabButton* tab = m_tabs[std::size_t(k)];
        tab->setEnabled(m_model.TabsEnabled());
        // A tab without a stop is skipped by the Tab key but can still take focus by mouse.
        tab->setFocusPolicy(m_model.TabHasStop(k + 1) ? Qt::StrongFocus : Qt::ClickFocus);
        tab->update();
    }
    // Their look comes from model colours and the preview file, which no widget property reflects,
    // so they must be repainted explicitly.
    for (int id : {6354, 6359, 6435})
        if (QWidget* w = Control(id))
            w->update();
    update();
}

// Draws the two colour buttons and the material preview in place of the widgets' own painting.
// Returning true stops the event, otherwise the widget would paint over the result; other events
// pass through.
bool OptionsDialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* w = static_cast<QWidget*>(watched);
        const int id = w == Control(6354) ? 6354 : w == Control(6359) ? 6359
                     : w == Control(6435) ? 6435 : 0;
        if (id == 6359 || id == 6435) {
            QPainter p(w);
            // The outline of drawRect reaches one pixel past the rectangle, hence -3 against 2. In
            // a 20 pixel wide button the frame covers x 2 to 17, leaving two pixels on both sides.
            const QRect r = w->rect().adjusted(2, 2, -3, -3);
            p.fillRect(w->rect(), palette().button());
            p.fillRect(r, ColorOfRef(id == 6359 ? m_model.materialColor : m_model.screenGridColor));
            p.setPen(palette().shadow().color());
            p.drawRect(r);
            return true;
        }
        if (id == 6354) {
            QPainter p(w);
            QtPainterDC dc(p, DCSize{w->width(), w->height()}, DCSize{96, 96}, false);
            const DCRect rect{0, 0, w->width(), w->height()};
            // This grey remains as the picture when the material has no preview file or there is
            // no main frame.
            dc.FillRect(rect, DCBrush{false, 0xC0C0C0});
            const std::string file = m_model.PreviewFileOfMaterial();
            if (CMainFrame* frame = GetMainFrame(); frame && !file.empty())
                frame->DrawPreviewBitmap(file, OwnerDrawItem{&dc, rect});
            // Grey lines at top and left and white ones at bottom and right give a sunken edge,
            // drawn last so the bitmap cannot cover it.
            p.setPen(QColor(128, 128, 128));
            p.drawLine(1, 1, w->width() - 2, 1);
            p.drawLine(1, 1, 1, w->height() - 2);
            p.setPen(Qt::white);
            p.drawLine(w->width() - 3, 2, w->width() - 3, w->height() - 3);
            p.drawLine(2, w->height() - 3, w->width() - 3, w->height() - 3);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsDialogWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    std::array<DCRect, 8> rects{};
    for (int k = 0; k < 8; ++k) {
        const QRect g(m_tabs[std::size_t(k)]->mapTo(this, QPoint(0, 0)),
                      m_tabs[std::size_t(k)]->size());
        // QRect's right and bottom are the last pixels inside, while the model gets edges one past
        // them: a tab at x 10, 50 wide, has right() 59 and is passed as 10 to 60.
        rects[std::size_t(k)] = DCRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    }
    QPainter painter(this);
    QtPainterDC dc(painter, DCSize{width(), height()}, DCSize{96, 96}, false);
    m_model.OnPaint(dc, DCRect{0, 0, width(), height()}, rects);
}

// Id 0 asks the current page to choose its own focus. Any other id is looked up on the pages, and
// one found on none of them is just remembered. The request is stored because showEvent repeats it
// once the window is shown.
void OptionsDialogWindow::FocusControl(int id)
{
    m_focus = id;
    for (TemplateControls* page : m_pages)
        if (page && id && page->Control(id)) {
            page->Focus(id);
            return;
        }
    if (!id)
        if (TemplateControls* page = m_pages[std::size_t(m_model.CurrentPage() - 1)])
            page->Focus(0);
}

// Focus inside the palette pop-up does not count, because isAncestorOf stops at window boundaries.
bool OptionsDialogWindow::HasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// Only detaches the control groups from the model; the window is neither hidden nor deleted here.
void OptionsDialogWindow::Destroy()
{
    for (TemplateControls* page : m_pages)
        if (page)
            page->Detach();
    if (m_frame)
        m_frame->Detach();
}

// Escape and the title bar's close button end up here. The base class is not called, so the model
// decides whether the dialog goes away.
void OptionsDialogWindow::reject()
{
    m_model.OnCancel();
}

void OptionsDialogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FocusControl(m_focus);
}

void OptionsDialogWindow::OpenPopup(PaneWindowOwner& popup, int besideControlId)
{
    QWidget* button = Control(besideControlId);
    auto* window = new PalettePopupWindow(this, popup);
    // The window is attached before OnInitDialog so that the model already has it while
    // initialising.
    popup.AttachWindow(window);
    popup.OnInitDialog();
    QRect screen = QRect(0, 0, 1 << 15, 1 << 15);
    if (QScreen* s = this->screen())
        screen = s->availableGeometry();
    if (button) {
        const QPoint corner = button->mapToGlobal(QPoint(0, 0));
        // PlacePalettePopup receives only a screen size, so the button is given relative to the
        // available area's corner and the offset is added back on moving. With the area starting
        // at x 1920, a button at 2000 is passed as 80.
        const DCRect r{corner.x() - screen.left(), corner.y() - screen.top(),
                       corner.x() - screen.left() + button->width(),
                       corner.y() - screen.top() + button->height()};
        const DCPoint at = PlacePalettePopup(r, DCSize{window->width(), window->height()},
                                             DCSize{screen.width(), screen.height()});
        window->move(at.x + screen.left(), at.y + screen.top());
    }
    window->show();
}

PalettePopupWindow::PalettePopupWindow(QWidget* owner, PaneWindowOwner& model)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_model(&model)
{
    setObjectName(QStringLiteral("dialog-4020"));
    // Showing the pop-up leaves the options dialog the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(CPalettePopupDlg::kSide, CPalettePopupDlg::kSide);
}

// Maps a point to a colour index, or -1 outside the 16 by 16 grid. Column 2, row 3 gives 2 * 16 +
// 3 = 35. The sign tests are needed because integer division rounds towards zero, so a point just
// left of the grid would otherwise land in column 0.
int PalettePopupWindow::CellAt(QPoint p) const
{
    const int cell = CPalettePopupDlg::kItemSize;
    const int column = p.x() / cell, row = p.y() / cell;
    if (p.x() < 0 || p.y() < 0 || column > 15 || row > 15)
        return -1;
    // The list runs down its columns, as a multi-column list box fills them.
    return column * 16 + row;
}

void PalettePopupWindow::ReadControls(ControlSet& controls)
{
    controls[CPalettePopupDlg::kList].listIndex = m_selection;
}

void PalettePopupWindow::WriteControls(const ControlSet& controls)
{
    if (const ControlState* list = controls.Find(CPalettePopupDlg::kList))
        m_selection = list->listIndex;
    update();
}

// Places index i at column i / 16 and row i % 16, the inverse of CellAt; the two must change
// together.
void PalettePopupWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int cell = CPalettePopupDlg::kItemSize;
    for (int i = 0; i < 256; ++i) {
        const QRect r((i / 16) * cell, (i % 16) * cell, cell, cell);
        p.fillRect(r.adjusted(1, 1, -1, -1), ColorOfRef(CPalettePopupDlg::ItemColor(i)));
        if (i == m_selection) {
            p.setPen(palette().buttonText().color());
            // Shrunk by one pixel so that the outline stays inside its own cell.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

void PalettePopupWindow::mousePressEvent(QMouseEvent* event)
{
    const int index = CellAt(event->position().toPoint());
    if (index < 0 || !m_model)
        return;
    // Stored before the notification, so that ReadControls already returns the new index if the
    // model asks for it while handling the change.
    m_selection = index;
    update();
    m_model->OnControlNotify(CPalettePopupDlg::kList, ControlNotify::SelChange);
}

// The first press of the double click has already set the selection through mousePressEvent, so
// this only reports the confirmation.
void PalettePopupWindow::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_model)
        m_model->OnControlNotify(CPalettePopupDlg::kList, ControlNotify::Clicked);
}

void PalettePopupWindow::Destroy()
{
    // The window lives on until the event loop deletes it. With the pointer cleared first, a late
    // mouse event finds no model and does nothing.
    m_model = nullptr;
    hide();
    deleteLater();
}
