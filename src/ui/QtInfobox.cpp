// The info box window, its owner-drawn controls and the pick-list windows.
#include "ui/QtInfobox.h"

#include <string>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "bars/PickLists.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "platform/CommandPoster.h"
#include "platform/TextCodec.h"
#include "ui/QtToolImages.h"
#include "ui/QtToolWindows.h"
#include "ui/QtTvEdit.h"

namespace {

// Shows an info box as a floating window of labels, buttons, edit fields and lists, and shows the
// pick lists as small windows of their own. The box model decides which controls exist and where
// they go; the window builds one widget for each in the same order, so an index links the two.
// Typed text or a chosen entry is first stored in the model and then sent through the main frame,
// while buttons only post their command. One port object keeps a window for each kind of box and
// the current pick list, and detaches a box window from its model before deleting it later.
QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}

QFont InfoboxFont()
{
    QFont font(QStringLiteral("Arial"));
    // Set in pixels rather than points, so the text keeps its size beside controls that are placed
    // in pixels.
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

CTarvDoc* ActiveDoc()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveChildDoc() : nullptr;
}

// Draws two nested one-pixel rings; swapping the two colours turns the raised look into the sunken
// one. The second colour is drawn last and so takes the top right and bottom left corners.
void DrawBorder3D(QPainter& p, const QRect& r, bool down)
{
    const QColor light = down ? QColor(128, 128, 128) : Qt::white;
    const QColor dark = down ? Qt::white : QColor(128, 128, 128);
    for (int i = 0; i < 2; ++i) {
        const QRect e = r.adjusted(i, i, -1 - i, -1 - i);
        p.setPen(light);
        p.drawLine(e.topLeft(), e.topRight());
        p.drawLine(e.topLeft(), e.bottomLeft());
        p.setPen(dark);
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    }
}

// The colour pick list: 16 x 16 cells of 12 pixels of the frame's colour table.
class ColorGrid : public QWidget {
public:
    ColorGrid(CColorPickDlg& list, QWidget* parent) : QWidget(parent), m_list(list)
    {
        setFixedSize(CColorPickDlg::kSize, CColorPickDlg::kSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        for (int i = 0; i < int(m_list.data.size()); ++i) {
            const QRect cell = Cell(i).adjusted(1, 1, -1, -1);
            const std::uint32_t c = m_list.data[std::size_t(i)];
            // The table keeps red in the lowest byte: 0x000080FF gives red 255, green 128 and blue
            // 0.
            p.fillRect(cell, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
            if (i == m_list.selection) {
                p.setPen(palette().buttonText().color());
                // An outline drawn by drawRect reaches one pixel past the rectangle's size, so it
                // is shrunk to stay inside the cell.
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // The reverse of Cell(): with cells of 12 pixels a press at (30, 50) is column 2, row 4,
        // so index 2 * 16 + 4 = 36.
        const int index = (at.x() / CColorPickDlg::kCell) * 16 + at.y() / CColorPickDlg::kCell;
        // A press below the last row would otherwise count as a cell of the next column; one right
        // of the last column gives 256 or more.
        if (at.x() < 0 || at.y() < 0 || at.y() >= 16 * CColorPickDlg::kCell || index >= 256)
            return;
        // Without an active drawing nothing is picked, but the mark still moves to the pressed
        // cell.
        if (CTarvDoc* doc = ActiveDoc())
            m_list.Pick(*doc, index);
        m_list.selection = index;
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        // Queued, so the list closes from the event loop and not while its own widget is still
        // handling the double click.
        QMetaObject::invokeMethod(
            qApp, [] { ClosePickList(); }, Qt::QueuedConnection);
    }

private:
    // A multi-column list: items run down a column first.
    static QRect Cell(int i)
    {
        return QRect((i / 16) * CColorPickDlg::kCell, (i % 16) * CColorPickDlg::kCell,
                     CColorPickDlg::kCell, CColorPickDlg::kCell);
    }
    CColorPickDlg& m_list;
};

} // namespace

// ---- owner-drawn controls ----

void CEntityColorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    CTarvDoc* doc = ActiveDoc();
    InfoboxSelection sel;
    // The colour is read afresh at each paint, so the button keeps no copy that could go stale.
    // Without a drawing or a readable selection the plain button face stays.
    if (doc && ReadInfoboxSelection(*doc, sel)) {
        // Matched as plain RGB: the palette-relative flag is dropped.
        const std::uint32_t c = sel.record.color & 0x00FFFFFF;
        p.fillRect(rect(), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
    DrawBorder3D(p, rect(), isDown());
}

CArrowCombo::CArrowCombo(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(60, 17));
}

int CArrowCombo::ArrowBitmap(int data)
{
    // Entries 0, 2 and 3 have their own pictures; 1 and every other value use 5015.
    return data == 0 ? 5014 : data == 2 ? 5016 : data == 3 ? 5017 : 5015;
}

QPixmap CArrowCombo::ArrowPicture(int data)
{
    return NamedBitmapPixmap(std::to_string(ArrowBitmap(data)));
}

void CArrowCombo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &p, this);
    // Only the frame comes from the style, and the arrow is painted over it, centred for its
    // height of 17: a combo 21 high puts it at y = 2. With no current entry the field stays empty.
    if (currentIndex() >= 0)
        p.drawPixmap(3, (height() - 17) / 2, ArrowPicture(currentData().toInt()));
}

// ---- the box ----

QtInfobox::QtInfobox(QWidget* owner, CInfobox& box, int columns)
    : CTvToolbox(owner, kInfoboxStrip, kInfoboxCloseId), m_box(box)
{
    // Unlike the tool boxes the info box takes typing into its fields.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setObjectName(QStringLiteral("infobox"));
    // One zero id for each cell gives the grid its shape without giving it commands; the real
    // controls are laid over the cells.
    const std::vector<std::uint16_t> separators(std::size_t(box.CellCount()), 0);
    SetButtonsAndColumns(separators, columns);
    for (const InfoboxControl& control : box.Controls())
        CreateControl(control);
    box.AttachWindow(this);
    PlaceControls();
}

QtInfobox::~QtInfobox()
{
    // The child fields are destroyed only after this body, so their handlers, which point at the
    // box, are dropped first. Repeating the call after an earlier Detach is harmless.
    Detach();
    // A box rebuilt for a new selection already has its next window.
    if (m_box.Window() == this)
        m_box.AttachWindow(nullptr);
}

void QtInfobox::Detach()
{
    // Edit fields lose their handler here, so a field that reports an edit while the window is
    // going down no longer reaches the box or the frame.
    for (QWidget* w : m_widgets)
        if (auto* edit = dynamic_cast<QtTvEdit*>(w))
            edit->SetEditedHandler(nullptr);
}

QWidget* QtInfobox::Control(std::uint16_t id) const
{
    const auto& controls = m_box.Controls();
    // Captions are passed over, so a caption that shares its id with a field is not returned in
    // the field's place. An id found only on a caption gives null.
    for (std::size_t i = 0; i < controls.size() && i < m_widgets.size(); ++i)
        if (controls[i].id == id && controls[i].kind != InfoControl::Caption)
            return m_widgets[i];
    return nullptr;
}

void QtInfobox::CreateControl(const InfoboxControl& c)
{
    QWidget* w = nullptr;
    const std::uint16_t id = c.id;
    // The handlers below capture this pointer and the id by value, as the reference c need not
    // outlive this call.
    CInfobox* box = &m_box;
    switch (c.kind) {
    case InfoControl::Caption:
    case InfoControl::Value: {
        auto* label = new QLabel(FromCp1252(c.text), this);
        if (c.kind == InfoControl::Caption)
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        w = label;
        break;
    }
    case InfoControl::Button:
    case InfoControl::ColorButton: {
        QPushButton* button = c.kind == InfoControl::ColorButton
                                  ? new CEntityColorButton(this)
                                  : new QPushButton(FromCp1252(c.text), this);
        // Without focus of its own, a clicked button leaves the keyboard with the field being
        // edited.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this,
                [id] { GetCommandPoster().PostCommand(id, 0); });
        w = button;
        break;
    }
    case InfoControl::Edit: {
        auto* edit = new QtTvEdit(id, this);
        edit->setText(FromCp1252(c.text));
        // The typed text goes into the box before the frame is told, because the frame is handed
        // only the box and the control's id. Without a frame the text is still stored.
        edit->SetEditedHandler([box, edit](int control) {
            box->TakeTypedText(std::uint16_t(control), edit->GetFieldText());
            if (CMainFrame* frame = GetMainFrame())
                frame->SendInfoboxEdit(*box, std::uint16_t(control));
        });
        w = edit;
        break;
    }
    case InfoControl::DropList:
    case InfoControl::ArrowList: {
        QComboBox* combo =
            c.kind == InfoControl::ArrowList ? new CArrowCombo(this) : new QComboBox(this);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            // An arrow entry carries its index as data, which the paint code turns back into a
            // picture; the text of the item is not used.
            if (c.kind == InfoControl::ArrowList)
                combo->addItem(QIcon(CArrowCombo::ArrowPicture(int(i))), QString(), int(i));
            else
                combo->addItem(FromCp1252(c.items[i]), int(i));
        }
        combo->setCurrentIndex(c.selection);
        // QComboBox emits activated only for a choice made by the user, so setting the index from
        // code does not send an edit back.
        connect(combo, &QComboBox::activated, this, [box, id](int index) {
            box->SetSelection(id, index);
            if (CMainFrame* frame = GetMainFrame())
                frame->SendInfoboxEdit(*box, id);
        });
        w = combo;
        break;
    }
    }
    w->setObjectName(QStringLiteral("control-%1").arg(id));
    w->setFont(InfoboxFont());
    w->setEnabled(c.enabled);
    // Each control adds exactly one widget, captions included, which keeps this list in step with
    // the box's controls. Control() and PlaceControls() rely on the shared index.
    m_widgets.push_back(w);
}

void QtInfobox::ControlChanged(const InfoboxControl& c)
{
    QWidget* w = Control(c.id);
    if (!w)
        return;
    w->setEnabled(c.enabled);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(FromCp1252(c.text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(FromCp1252(c.text));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() != int(c.items.size())) {
            combo->clear();
            for (std::size_t i = 0; i < c.items.size(); ++i)
                combo->addItem(FromCp1252(c.items[i]), int(i));
        }
        combo->setCurrentIndex(c.selection);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        // The colour button shows no text; the update makes it read the selection's colour again
        // when it paints.
        if (dynamic_cast<CEntityColorButton*>(button) == nullptr)
            button->setText(FromCp1252(c.text));
        button->update();
    }
}

void QtInfobox::PlaceControls()
{
    const GridMetrics metrics = FloatingBoxMetrics(kFrame, kFrame);
    for (const CInfobox::Placement& place : m_box.OnSize(metrics, Columns())) {
        // The placement names its control by index, so one without a widget is skipped rather than
        // read past the end.
        if (place.control >= m_widgets.size())
            continue;
        const DCRect& r = place.rect;
        m_widgets[place.control]->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
}

void QtInfobox::resizeEvent(QResizeEvent* event)
{
    CTvToolbox::resizeEvent(event);
    // The column count may have changed with the size, so the controls are laid out again on the
    // new grid.
    PlaceControls();
}

void QtInfobox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // 1 means the right edge is dragged, 2 the bottom edge, 0 neither. The right edge is
        // tested first, so the bottom right corner resizes by width.
        m_resizing = p.x() >= width() - kFrame ? 1 : p.y() >= height() - kFrame ? 2 : 0;
        if (m_resizing)
            return;
    }
    CTvToolbox::mousePressEvent(event);
}

void QtInfobox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_resizing) {
        CTvToolbox::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    const GridMetrics metrics = FloatingBoxMetrics(kFrame, kFrame);
    // Only the dragged dimension is used: the pointer's x or y gives a grid shape that holds all
    // the box's cells.
    const GridShape shape =
        m_resizing == 1 ? ResizeByWidth(BoxKind::Infobox, metrics, m_box.CellCount(), p.x())
                        : ResizeByHeight(BoxKind::Infobox, metrics, m_box.CellCount(), p.y());
    // The box changes in whole columns, so moves that lead to the same count leave it alone.
    if (shape.columns != Columns())
        SetColumns(shape.columns);
}

void QtInfobox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizing) {
        // The base class never saw the press that began this resize, so it is not given the
        // release either.
        m_resizing = 0;
        return;
    }
    CTvToolbox::mouseReleaseEvent(event);
}

// ---- the windows' port ----

QtInfoboxes& ShellInfoboxes()
{
    static QtInfoboxes windows;
    return windows;
}

bool QtInfoboxes::CreateInfoboxWindow(CInfobox& box, int left, int top, int columns)
{
    // A window left from an earlier box of this kind goes first, so that each kind has one window
    // at a time. The new window attaches itself to the box in its constructor.
    DestroyInfoboxWindow(box);
    QWidget* owner = m_mainWindow ? m_mainWindow() : nullptr;
    auto* window = new QtInfobox(owner, box, columns);
    window->move(left, top);
    m_windows[box.Kind()] = window;
    return true;
}

void QtInfoboxes::ShowInfoboxWindow(CInfobox& box)
{
    if (QtInfobox* window = Window(box.Kind()))
        window->show();
}

void QtInfoboxes::DestroyInfoboxWindow(CInfobox& box)
{
    auto it = m_windows.find(box.Kind());
    if (it == m_windows.end())
        return;
    QtInfobox* window = it->second;
    // The entry is removed before the box is called, so a lookup made from there no longer finds
    // the closing window.
    m_windows.erase(it);
    if (!window)
        return;
    window->Detach();
    // Position and column count are handed to the box while the window still has them.
    box.OnDestroy(window->x(), window->y(), window->Columns());
    box.AttachWindow(nullptr);
    window->hide();
    // Deletion waits for the event loop, as the call may come from a handler of one of the
    // window's own controls. The box has to outlive that, because the destructor still asks it for
    // its window.
    window->deleteLater();
}

bool QtInfoboxes::GetControlScreenPos(CInfobox& box, std::uint16_t id, DCPoint& at)
{
    QtInfobox* window = Window(box.Kind());
    QWidget* control = window ? window->Control(id) : nullptr;
    if (!control)
        return false;
    // The control's top left corner on the screen; when the control is not found, the point is
    // left as it was.
    const QPoint p = control->mapToGlobal(QPoint(0, 0));
    at = {p.x(), p.y()};
    return true;
}

bool QtInfoboxes::OpenPickList(CPickList& list, DCPoint at)
{
    // Opening a list that is already open replaces its window.
    ClosePickList(list);
    QWidget* owner = m_mainWindow ? m_mainWindow() : nullptr;
    auto* window = new QWidget(owner, Qt::Tool | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("picklist-%1").arg(list.ButtonId()));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(1, 1, 1, 1);
    if (list.Kind() == PickKind::Color) {
        // The grid has a fixed size from which the layout sizes the window; the text lists are
        // given a size below.
        layout->addWidget(new ColorGrid(static_cast<CColorPickDlg&>(list), window));
    } else {
        auto* items = new QListWidget(window);
        items->setObjectName(QStringLiteral("picklist"));
        for (const std::string& item : list.items)
            items->addItem(FromCp1252(item));
        items->setCurrentRow(list.selection);
        CPickList* model = &list;
        // Using the list widget as context ends the connection with it. The model is only pointed
        // at, so it has to live as long as the window.
        QObject::connect(items, &QListWidget::itemClicked, items, [model, items] {
            if (CTarvDoc* doc = ActiveDoc())
                model->Pick(*doc, items->currentRow());
        });
        QObject::connect(items, &QListWidget::itemDoubleClicked, items, [] {
            QMetaObject::invokeMethod(
                qApp, [] { ::ClosePickList(); }, Qt::QueuedConnection);
        });
        layout->addWidget(items);
        // 49 and 52 dialog units wide, 77 high.
        window->resize(list.Kind() == PickKind::Layer ? 74 : 78, 125);
    }
    window->move(at.x, at.y);
    window->show();
    m_pickWindow = window;
    m_pickList = &list;
    return true;
}

void QtInfoboxes::ClosePickList(CPickList& list)
{
    // A call for a list other than the current one does nothing, so it cannot close someone else's
    // window.
    if (m_pickList != &list || !m_pickWindow)
        return;
    m_pickWindow->hide();
    m_pickWindow->deleteLater();
    m_pickWindow = nullptr;
    m_pickList = nullptr;
}

bool QtInfoboxes::IsVisible(InfoboxKind kind) const
{
    QtInfobox* window = Window(kind);
    return window && window->isVisible();
}

QtInfobox* QtInfoboxes::Window(InfoboxKind kind) const
{
    // A lookup with find adds no empty entry for a kind that has never been opened.
    auto it = m_windows.find(kind);
    return it == m_windows.end() ? nullptr : it->second;
}

bool QtToolWindows::IsInfoboxVisible(InfoboxKind kind)
{
    return ShellInfoboxes().IsVisible(kind);
}
