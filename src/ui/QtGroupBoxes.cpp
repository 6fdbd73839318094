// The floating boxes of the six tool groups with their contents.
#include "ui/QtGroupBoxes.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "bars/ToolboxContents.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/CommandPoster.h"
#include "platform/SystemColors.h"
#include "platform/TextCodec.h"
#include "platform/TimerService.h"
#include "platform/qt/QtRasterDC.h"
#include "resources/ToolImages.h"
#include "ui/ButtonFace.h"
#include "ui/MainToolBar.h"
#include "ui/QtBubble.h"
#include "ui/QtTvEdit.h"

namespace {

// Fills the floating tool boxes with buttons and extra controls and turns their use into
// application commands. A shared base class paints a box's own buttons and passes left presses,
// releases and double clicks to button handlers; a box that does not own its buttons leaves both
// painting and input to the plain toolbox below it. Lists, fields and the preview are separate
// widgets laid over cell rectangles and filled from the active view or document. Static lists of
// raw pointers let callers find living boxes and controls, so constructors enter themselves and
// destructors must take themselves out.
constexpr std::uint16_t kIdlePrompt = 57345;
// Posted when a number field of a box has been edited, whichever field it was; the handler gets no
// field id.
constexpr std::uint16_t kApplyViewValues = 10032;

QColor SysColor(int index)
{
    const ColorRef c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor FromColorRef(ColorRef c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QString FromCp1252(const std::string& bytes)
{
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

// Holds the living boxes without owning them. Being a local static, the list is built on first use
// and so exists before the first box enters itself.
std::vector<CGroupToolbox*>& Registry()
{
    static std::vector<CGroupToolbox*> boxes;
    return boxes;
}

// Builds a box's own slots from the group's table. Separators keep their place in the list but
// take no picture: ids 5, 0, 8 give the buttons images 0 and 1.
std::vector<ButtonSlot> PlainSlots(ToolGroup group)
{
    const ToolGroupInfo& info = GetToolGroupInfo(group);
    std::vector<ButtonSlot> buttons;
    int image = 0;
    for (std::uint16_t id : info.ids) {
        buttons.push_back(ButtonSlot{
            id, id == 0 ? std::uint16_t(kButtonSeparator) : std::uint16_t(0), info.bitmap, image});
        if (id != 0)
            ++image;
    }
    return buttons;
}

// A number field of a box: typed then left (or Enter) applies the box's values.
QtTvEdit* NewBoxField(int id, QWidget* parent)
{
    auto* field = new QtTvEdit(id, parent);
    field->SetEditedHandler(
        [](int) { GetCommandPoster().PostCommand(kApplyViewValues, CMDSRC_MENU); });
    // Enter does not move the focus away, so the field's leave step is called by hand, and the
    // command is posted only if that returns true. With the field as context object the connection
    // ends with it.
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] {
        if (field->Field().OnKillFocus())
            GetCommandPoster().PostCommand(kApplyViewValues, CMDSRC_MENU);
    });
    return field;
}

// The size is set in pixels, not points, so the text keeps fitting the fixed cells whatever the
// screen's resolution.
QFont ControlFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    return font;
}

} // namespace

// ---- painting ----

void DrawToolButton(QPainter& p, const QRect& cell, const QPixmap& image, std::uint16_t style)
{
    const int l = cell.left(), t = cell.top();
    // Here r and b are the last pixels inside the cell: a 27-wide cell at 0 has r = 26.
    const int r = l + cell.width() - 1, b = t + cell.height() - 1;
    p.fillRect(cell.adjusted(1, 1, -1, -1), SysColor(COLOR_BTNFACE));
    // The frame without its corner pixels.
    p.setPen(Qt::black);
    p.drawLine(l + 1, t, r - 1, t);
    p.drawLine(l + 1, b, r - 1, b);
    p.drawLine(l, t + 1, l, b - 1);
    p.drawLine(r, t + 1, r, b - 1);
    // A latched (checked) button is drawn just like one held down.
    const bool down = style & (kButtonPressed | kButtonChecked);
    if (down) {
        p.setPen(SysColor(COLOR_BTNSHADOW));
        p.drawLine(l + 1, t + 1, r - 1, t + 1);
        p.drawLine(l + 1, t + 1, l + 1, b - 1);
    } else {
        p.setPen(SysColor(COLOR_BTNHIGHLIGHT));
        // The highlight stops one pixel short of the right and bottom edges, where the two-pixel
        // shadow begins.
        p.drawLine(l + 1, t + 1, r - 2, t + 1);
        p.drawLine(l + 1, t + 1, l + 1, b - 2);
        p.setPen(SysColor(COLOR_BTNSHADOW));
        p.drawLine(l + 1, b - 1, r - 1, b - 1);
        p.drawLine(l + 2, b - 2, r - 1, b - 2);
        p.drawLine(r - 1, t + 1, r - 1, b - 1);
        p.drawLine(r - 2, t + 2, r - 2, b - 1);
    }
    if (image.isNull())
        return;
    // The picture is centred by its real size and moves one pixel right and down with a pressed
    // button: 16 wide in a 27 cell starts at 5, or at 6 when down.
    const int x = l + (cell.width() - image.width()) / 2 + (down ? 1 : 0);
    const int y = t + (cell.height() - image.height()) / 2 + (down ? 1 : 0);
    // A greyed button shows its face alone; pressed, it keeps its picture.
    if (!(style & kButtonDisabled) || down)
        p.drawPixmap(x, y, image);
}

// Draws only the border, so whatever the caller has painted inside stays. Bit 0x01 of the state
// swaps light and shadow to make the button look pressed; bit 0x10 adds an inner frame in the text
// colour.
void DrawButtonBorder3D(QPainter& p, int depth, unsigned state, const QRect& rect)
{
    const int l = rect.left(), t = rect.top();
    const int r = l + rect.width(), b = t + rect.height(); // exclusive, as the first platform
    p.setPen(SysColor(COLOR_BTNFACE));
    p.setBrush(Qt::NoBrush);
    // The outline is first drawn in the face colour. The black lines that follow leave out the
    // corners, so those four pixels stay in that colour. QPainter draws a rectangle one pixel
    // larger than its size, hence the -1.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawLine(l + 1, t, r - 2, t);
    p.drawLine(l + 1, b - 1, r - 2, b - 1);
    p.drawLine(l, t + 1, l, b - 2);
    p.drawLine(r - 1, t + 1, r - 1, b - 2);
    if (state & 0x10) {
        p.setPen(SysColor(COLOR_BTNTEXT));
        p.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    const bool selected = state & 0x01;
    // Each step draws one ring further in, starting just inside the black frame. The depth is held
    // to 1 to 3, so 0 still gives one ring and 5 gives three.
    for (int k = 1; k <= std::clamp(depth, 1, 3); ++k) {
        p.setPen(SysColor(selected ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
        p.drawLine(l + k, b - k - 1, l + k, t + k);
        p.drawLine(l + k, t + k, r - k - 1, t + k);
        p.setPen(SysColor(selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        p.drawLine(r - k - 1, t + k, r - k - 1, b - k - 1);
        p.drawLine(r - k - 1, b - k - 1, l + k, b - k - 1);
    }
}

// ---- the group box ----

CGroupToolbox::CGroupToolbox(QWidget* owner, ToolGroup group, int columns)
    : CTvToolbox(owner, GetToolGroupInfo(group).bitmap, GetToolGroupInfo(group).closeId),
      m_group(group)
{
    SetKind(BoxKindOf(group));
    setObjectName(QStringLiteral("toolbox-%1").arg(GetToolGroupInfo(group).closeId));
    SetButtonsAndColumns(GetToolGroupInfo(group).ids, columns);
    // From here on Boxes and FirstVisible can return this box, though the derived class's
    // constructor has yet to run.
    Registry().push_back(this);
}

// Without this the registry would keep a dangling pointer that the next lookup by group would
// read.
CGroupToolbox::~CGroupToolbox()
{
    std::erase(Registry(), this);
}

// Returns a fresh list in order of construction, so the caller may create or destroy boxes while
// walking it. The pointers themselves are not owned.
std::vector<CGroupToolbox*> CGroupToolbox::Boxes(ToolGroup group)
{
    std::vector<CGroupToolbox*> out;
    for (CGroupToolbox* box : Registry())
        if (box->m_group == group)
            out.push_back(box);
    return out;
}

// If several boxes of the group are showing, the one built first wins; null if none is.
CGroupToolbox* CGroupToolbox::FirstVisible(ToolGroup group)
{
    for (CGroupToolbox* box : Boxes(group))
        if (box->isVisible())
            return box;
    return nullptr;
}

// A slot out of range gives a null pixmap, for which DrawToolButton draws the bare button.
QPixmap CGroupToolbox::SlotImage(int slot) const
{
    const std::vector<ButtonSlot>& buttons = ButtonSlots();
    if (slot < 0 || slot >= int(buttons.size()))
        return QPixmap();
    return ToolStripImage(buttons[std::size_t(slot)].bitmap, buttons[std::size_t(slot)].image);
}

// Command 0 marks a separator and is never posted.
void CGroupToolbox::Post(std::uint16_t id)
{
    if (id != 0)
        GetCommandPoster().PostCommand(id, CMDSRC_MENU);
}

void CGroupToolbox::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the buttons drawn below lie on top of its output.
    CTvToolbox::paintEvent(event);
    if (!OwnsButtons())
        return;
    QPainter p(this);
    const std::vector<ButtonSlot>& buttons = ButtonSlots();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].id == 0 || (buttons[i].style & kButtonSeparator))
            continue;
        // The box's update pass greys its grid; the group's buttons show the same.
        std::uint16_t style = buttons[i].style;
        // Two slot lists meet here: the box's own one holds the pressed look, the grid's holds the
        // greyed state. They are joined in a local copy, so the greying is not written back and
        // goes as soon as the grid's flag does. The size check covers lists of different length.
        if (i < Grid().Slots().size())
            style |= Grid().Slots()[i].style & kButtonDisabled;
        DrawToolButton(p, GetItemRect(int(i)), SlotImage(int(i)), style);
    }
}

void CGroupToolbox::mousePressEvent(QMouseEvent* event)
{
    const int slot = HitTest(event->position().toPoint());
    if (event->button() == Qt::LeftButton && slot >= 0 && OwnsButtons()) {
        // Marks the press as the box's own, so that the matching release goes to the button
        // handlers too. The base sees neither event.
        m_buttonPress = true;
        ButtonDown(slot);
        update();
        return;
    }
    CTvToolbox::mousePressEvent(event);
}

// The flag from the press decides who gets the release, not the mouse position, so a press on a
// button is finished even if the mouse comes up elsewhere.
void CGroupToolbox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_buttonPress || event->button() != Qt::LeftButton) {
        CTvToolbox::mouseReleaseEvent(event);
        return;
    }
    m_buttonPress = false;
    // The slot is -1 when the release misses the buttons. The screen point goes along for handlers
    // that must look outside this box, such as in a fly-out.
    ButtonUpAt(HitTest(event->position().toPoint()), event->globalPosition().toPoint());
    ShowCommandPrompt(GetMainFrame(), kIdlePrompt);
    update();
}

void CGroupToolbox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int slot = HitTest(event->position().toPoint());
    if (!OwnsButtons()) {
        CTvToolbox::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton || slot < 0)
        return;
    // Qt sends the second press of a double click as this event instead of a press, and a release
    // still follows. The flag makes that release reach the button handlers.
    m_buttonPress = true;
    ButtonDoubleClick(slot);
    update();
}

// The controls take their places from the cell rectangles, so the base handles the new size first.
void CGroupToolbox::resizeEvent(QResizeEvent* event)
{
    CTvToolbox::resizeEvent(event);
    PlaceControls();
}

// ---- owner-drawn buttons ----

namespace {
std::vector<CColorButton*>& ColorButtons()
{
    static std::vector<CColorButton*> all;
    return all;
}
} // namespace

CColorButton::~CColorButton()
{
    std::erase(ColorButtons(), this);
}

// A copy, so the list may be walked while buttons come and go.
std::vector<CColorButton*> CColorButton::All()
{
    return ColorButtons();
}

CColorButton::CColorButton(QWidget* parent) : QAbstractButton(parent)
{
    ColorButtons().push_back(this);
    setObjectName(QStringLiteral("control-10091"));
    TrackControlTip(this, kColorButton);
    // A click must not pull the keyboard focus out of the window being worked in.
    setFocusPolicy(Qt::NoFocus);
    // The click shows or hides the colour group.
    connect(this, &QAbstractButton::clicked, this,
            [] { GetCommandPoster().SendCommand(kColorButton, CMDSRC_MENU); });
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    CMainFrame* frame = GetMainFrame();
    // The current colour is shown only while a document is open; otherwise just the border is
    // drawn and the inside is left as it was.
    if (frame && frame->GetActiveChildDoc())
        p.fillRect(rect(), FromColorRef(GetTarvApp().CurrentColor));
    DrawButtonBorder3D(p, 2, isDown() ? 0x01u : 0u, rect());
}

CMaterialPreviewButton::CMaterialPreviewButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("control-6354"));
    setFocusPolicy(Qt::NoFocus);
}

void CMaterialPreviewButton::paintEvent(QPaintEvent*)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || width() <= 0 || height() <= 0)
        return;
    // The preview is drawn into an off-screen image of the button's size and then copied to the
    // widget, which is why an empty size returns early above.
    QtRasterDC dc(width(), height(), GetSysColor(COLOR_BTNFACE));
    // The name used when no document is open, which leads to general.mpv.
    std::string name = "general";
    if (CTarvDoc* doc = frame->GetActiveChildDoc()) {
        // The zero fill makes this an empty string if the call writes nothing.
        char buffer[17] = {};
        doc->GetMaterialName(doc->GetCurrentMaterial(), buffer);
        name = buffer;
    }
    frame->DrawPreviewBitmap(name + ".mpv", OwnerDrawItem{&dc, DCRect{0, 0, width(), height()}});
    QPainter p(this);
    p.drawImage(0, 0, dc.Image());
    // Sunken: shadow along the left and top, white along the right and bottom.
    const int r = width(), b = height();
    // r and b lie one past the edge, so in a 60-wide button the white lines fall on columns 58 and
    // 57. The outermost pixel ring keeps the preview image.
    p.setPen(SysColor(COLOR_BTNSHADOW));
    p.drawLine(1, 1, r - 2, 1);
    p.drawLine(1, 1, 1, b - 2);
    p.drawLine(2, 2, r - 3, 2);
    p.drawLine(2, 2, 2, b - 3);
    p.setPen(Qt::white);
    p.drawLine(r - 2, 2, r - 2, b - 2);
    p.drawLine(2, b - 2, r - 2, b - 2);
    p.drawLine(r - 3, 3, r - 3, b - 3);
    p.drawLine(3, b - 3, r - 3, b - 3);
}

// ---- command group ----

CCmdToolbox::CCmdToolbox(QWidget* owner, CMainFrame&, int columns)
    : CGroupToolbox(owner, ToolGroup::Command, columns)
{
    // The base constructor set up the cells before this button existed, so it has to be placed
    // explicitly once it is made.
    m_colorButton = new CColorButton(this);
    PlaceControls();
}

// The way the box's own methods reach the group: a new group, known by its changed pointer, is
// prepared once before it is used. Going straight to the grid's group would skip that setup;
// repeating it on every call would press slot 0 again and undo the user's choice. Returns null
// while the grid has no group.
CommandGroupState* CCmdToolbox::State()
{
    CommandGroupState* group = Grid().Group();
    if (group && group != m_seen) {
        // A fresh set of buttons: slot 10 holds the colour button, slot 0 shows pressed.
        m_seen = group;
        // The separator flag keeps the paint loop from drawing a button beneath the colour button.
        // A shorter set has no slot 10 to mark.
        if (group->Slots().size() > 10)
            group->Slots()[10].style |= kButtonSeparator;
        group->PressButton(0);
    }
    return group;
}

void CCmdToolbox::PlaceControls()
{
    // Called for its side effect: a group set since the last call is prepared before the layout is
    // used.
    State();
    if (m_colorButton)
        m_colorButton->setGeometry(GetItemRect(10));
}

// Like the forwarders after it, this changes the group's state if there is one and then repaints
// in either case, as the group does not know this widget.
void CCmdToolbox::PressButton(int slot)
{
    if (CommandGroupState* group = State())
        group->PressButton(slot);
    update();
}

void CCmdToolbox::ReleasePressedButton()
{
    if (CommandGroupState* group = State())
        group->ReleasePressedButton();
    update();
}

void CCmdToolbox::ReleaseFlyoutButton()
{
    if (CommandGroupState* group = State())
        group->ReleaseFlyoutButton();
    update();
}

void CCmdToolbox::SetButtonImage(int slot, std::uint16_t id, int image)
{
    if (CommandGroupState* group = State())
        group->SetButtonImage(slot, id, image);
    update();
}

void CCmdToolbox::SelectCommand(std::uint16_t id)
{
    if (CommandGroupState* group = State())
        group->SelectCommand(id);
    update();
}

// ---- colour group ----

CColorToolbox::CColorToolbox(QWidget* owner, int columns)
    : CGroupToolbox(owner, ToolGroup::Color, columns),
      m_buttons(this, 0, FormKind::Box, [this](int slot) { return GetItemRect(slot); })
{
}

void CColorToolbox::mouseMoveEvent(QMouseEvent* event)
{
    // While the colour buttons claim the move, the base must not act on it as well.
    if (m_buttons.Track(event->globalPosition().toPoint()))
        return;
    CGroupToolbox::mouseMoveEvent(event);
}

// ---- snap group ----

CSnapToolbox::CSnapToolbox(QWidget* owner, CMainFrame& frame, int columns)
    : CGroupToolbox(owner, ToolGroup::Snap, columns),
      m_buttons(this, 0, frame, [this](int slot) { return GetItemRect(slot); })
{
}

// ---- macro group ----

CMacroToolbox::CMacroToolbox(QWidget* owner, int columns)
    : CGroupToolbox(owner, ToolGroup::Macro, columns), m_slots(PlainSlots(ToolGroup::Macro))
{
}

// Lifts the latched button, if any. m_pressed is the button that looks down, m_captured the one
// whose click is still in progress; the second is left alone here.
void CMacroToolbox::ReleasePressedButton()
{
    if (m_pressed >= 0 && m_pressed < int(m_slots.size()))
        m_slots[std::size_t(m_pressed)].style &= std::uint16_t(~kButtonPressed);
    m_pressed = -1;
    update();
}

void CMacroToolbox::ButtonDown(int slot)
{
    // Only one macro button stays down: after a click on slot 2, pressing slot 5 lifts 2 first.
    // Pressing the same slot again clears its flag and sets it anew.
    ReleasePressedButton();
    m_captured = slot;
    m_pressed = slot;
    if (slot >= 0 && slot < int(m_slots.size()))
        m_slots[std::size_t(slot)].style |= kButtonPressed;
}

// Posts the command only if the release is on the slot of the press. Dragging off posts nothing,
// yet the button keeps its pressed look.
void CMacroToolbox::ButtonUp(int slot)
{
    // The clicked button stays down until the next press on the box.
    if (m_captured >= 0 && slot == m_captured)
        Post(m_slots[std::size_t(slot)].id);
    m_captured = -1;
}

// ---- view group ----

namespace {

// Each control type T gets a static list of its own, so view and material controls never mix.
template <class T> std::vector<T*>& ControlsRegistry()
{
    static std::vector<T*> all;
    return all;
}

// The first visible form in the order box, horizontal bar, vertical bar.
template <class T> T* FirstVisibleOf(const std::vector<T*>& all, auto rank, auto host)
{
    // The lowest rank among the visible hosts wins; on equal ranks the one registered first stays.
    // The host's visibility counts, since the controls object is not itself a widget. Null if no
    // host is showing.
    T* best = nullptr;
    for (T* c : all)
        if (host(c)->isVisible() && (!best || rank(c) < rank(best)))
            best = c;
    return best;
}

} // namespace

ViewGroupControls::ViewGroupControls(QWidget* host, CellRect cell, int rank)
    : QObject(host), m_host(host), m_cell(std::move(cell)), m_rank(rank)
{
    const QFont font = ControlFont();
    m_list = new QComboBox(host);
    m_list->setObjectName(QStringLiteral("control-6065"));
    TrackControlTip(m_list, kViewProjectionList);
    m_list->setFont(font);
    m_list->setMaxVisibleItems(8);
    // The activated signal comes from the user's choice only, so refilling the list or setting its
    // index from code does not post the command back.
    connect(m_list, &QComboBox::activated, this,
            [](int) { GetCommandPoster().PostCommand(kViewProjectionList, CMDSRC_MENU); });
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* field = NewBoxField(kViewFieldIds[i], host);
        field->setFont(font);
        m_fields[i] = field;
    }
    // No document is at hand yet, so the list starts with the entries given for a null one. Fill
    // replaces them once there is a view.
    for (const std::string& entry : ViewComboEntries(nullptr))
        m_list->addItem(FromCp1252(entry));
    ControlsRegistry<ViewGroupControls>().push_back(this);
    Place();
    // A form made while a view is active (a re-docked group) shows its camera at once.
    CMainFrame* frame = GetMainFrame();
    if (const CTarvView* view = frame ? frame->GetActiveChildView() : nullptr) {
        // The order matters: Fill clears the list and with it the selection, so the current entry
        // is set afterwards.
        Fill(*view);
        UpdateCombo(*view);
        UpdateReadouts(*view);
    }
}

ViewGroupControls::~ViewGroupControls()
{
    // The widgets are children of the host, which deletes them; only the registry entry is removed
    // here.
    std::erase(ControlsRegistry<ViewGroupControls>(), this);
}

std::vector<ViewGroupControls*> ViewGroupControls::All()
{
    return ControlsRegistry<ViewGroupControls>();
}

ViewGroupControls* ViewGroupControls::FirstVisible()
{
    return FirstVisibleOf(
        ControlsRegistry<ViewGroupControls>(), [](ViewGroupControls* c) { return c->m_rank; },
        [](ViewGroupControls* c) { return c->m_host; });
}

// Looks a field up by its control id, not by its position; null for an id that is not one of the
// box's fields.
QLineEdit* ViewGroupControls::Field(int id) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (kViewFieldIds[i] == id)
            return m_fields[i];
    return nullptr;
}

void ViewGroupControls::Place()
{
    // The list covers cells 0 to 3, each field two cells from slot 4, 8, 12 and 16.
    const QRect first = m_cell(0);
    // Four overlapping cells: with 27-pixel cells this is 4 * 26 + 1 = 105 wide.
    m_list->setGeometry(first.left(), first.top(), 4 * (first.width() - 1) + 1, first.height());
    const int fieldSlots[4] = {4, 8, 12, 16};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QRect c = m_cell(fieldSlots[i]);
        // With 27-pixel cells a field is 50 wide and 24 high. Two overlapping cells span 53, so a
        // gap of 3 remains to the right and below.
        m_fields[i]->setGeometry(c.left(), c.top(), 2 * c.width() - 4, c.height() - 3);
    }
}

void ViewGroupControls::Fill(const CTarvView& view)
{
    m_list->clear();
    for (const std::string& entry : ViewComboEntries(view.GetDocument()))
        m_list->addItem(FromCp1252(entry));
}

// An index outside the list, such as a negative one, leaves the present selection as it is. The
// list should already be filled for the same view.
void ViewGroupControls::UpdateCombo(const CTarvView& view)
{
    const int index = ViewComboIndex(view);
    if (index >= 0 && index < m_list->count())
        m_list->setCurrentIndex(index);
}

void ViewGroupControls::UpdateReadouts(const CTarvView& view)
{
    const std::array<std::string, 4> texts = ViewReadoutTexts(view);
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(QString::fromLatin1(texts[i].c_str()));
}

CViewingToolbox::CViewingToolbox(QWidget* owner, int columns)
    : CGroupToolbox(owner, ToolGroup::View, columns), m_slots(PlainSlots(ToolGroup::View))
{
    // The cell rectangles are asked for through the callback at each placing, so a changed column
    // count is picked up. Rank 0 puts the box ahead of controls with a higher rank in
    // FirstVisible.
    m_controls = new ViewGroupControls(
        this, [this](int i) { return GetItemRect(i); }, 0);
}

void CViewingToolbox::PlaceControls()
{
    if (m_controls)
        m_controls->Place();
}

// The pressed look lasts only while the mouse is held, unlike in the macro box, so no earlier
// button has to be lifted.
void CViewingToolbox::ButtonDown(int slot)
{
    m_captured = slot;
    if (slot >= 0 && slot < int(m_slots.size()))
        m_slots[std::size_t(slot)].style |= kButtonPressed;
}

// The captured slot is lifted wherever the mouse comes up, but its command is posted only when
// that is the same slot. Because the captured index has been checked by then, the equal slot is a
// valid index too.
void CViewingToolbox::ButtonUp(int slot)
{
    if (m_captured >= 0 && m_captured < int(m_slots.size())) {
        m_slots[std::size_t(m_captured)].style &= std::uint16_t(~kButtonPressed);
        if (slot == m_captured)
            Post(m_slots[std::size_t(slot)].id);
    }
    m_captured = -1;
}

// ---- material group ----

MaterialGroupControls::MaterialGroupControls(QWidget* host, CellRect cell, int rank)
    : QObject(host), m_host(host), m_cell(std::move(cell)), m_rank(rank)
{
    m_list = new QComboBox(host);
    m_list->setObjectName(QStringLiteral("control-6353"));
    TrackControlTip(m_list, kMaterialList);
    m_list->setFont(ControlFont());
    // Only a choice by the user fires this, so Fill can select the current material without
    // posting a command.
    connect(m_list, &QComboBox::activated, this,
            [](int) { GetCommandPoster().PostCommand(kMaterialList, CMDSRC_MENU); });
    m_preview = new CMaterialPreviewButton(host);
    TrackControlTip(m_preview, 6354);
    ControlsRegistry<MaterialGroupControls>().push_back(this);
    // Both widgets must exist before this call, since Place uses them without a check.
    Place();
    CMainFrame* frame = GetMainFrame();
    if (const CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr)
        Fill(*doc);
}

MaterialGroupControls::~MaterialGroupControls()
{
    std::erase(ControlsRegistry<MaterialGroupControls>(), this);
}

std::vector<MaterialGroupControls*> MaterialGroupControls::All()
{
    return ControlsRegistry<MaterialGroupControls>();
}

MaterialGroupControls* MaterialGroupControls::FirstVisible()
{
    return FirstVisibleOf(
        ControlsRegistry<MaterialGroupControls>(),
        [](MaterialGroupControls* c) { return c->m_rank; },
        [](MaterialGroupControls* c) { return c->m_host; });
}

void MaterialGroupControls::Place()
{
    const QRect first = m_cell(0);
    m_list->setGeometry(first.left(), first.top(), 4 * (first.width() - 1) + 1, first.height());
    // The preview starts at cell 4. With 27-pixel cells it is 105 wide, just the span of four
    // overlapping cells, and 104 high, one pixel less.
    const QRect c = m_cell(4);
    // Four cells wide and high, less the overlaps.
    m_preview->setGeometry(c.left(), c.top(), 4 * c.width() - 3, 4 * c.height() - 4);
}

// Rebuilds the list from the document, selects the current material and has the preview redrawn.
// It suits any change of document, of its materials or of the current one.
void MaterialGroupControls::Fill(const CTarvDoc& doc)
{
    m_list->clear();
    QStringList names;
    for (int i = 0; i < doc.GetMaterialCount(); ++i) {
        char name[17] = {};
        doc.GetMaterialName(i, name);
        names.push_back(FromCp1252(name));
    }
    // Sorted as the list always sorted them: without regard to case.
    names.sort(Qt::CaseInsensitive);
    m_list->addItems(names);
    char current[17] = {};
    doc.GetMaterialName(doc.GetCurrentMaterial(), current);
    // Sorting breaks the link between list position and material index, so the current material is
    // found by its name: materials "Wood", "brick" are listed as brick, Wood, and material 0 then
    // sits at position 1. With equal names the first match is selected. Both sides go through the
    // same text conversion, so accented names match as well.
    const int at = m_list->findText(FromCp1252(current));
    if (at >= 0)
        m_list->setCurrentIndex(at);
    m_preview->update();
}

CMtrlToolbox::CMtrlToolbox(QWidget* owner, int columns)
    : CGroupToolbox(owner, ToolGroup::Material, columns), m_slots(PlainSlots(ToolGroup::Material))
{
    // The widgets themselves become children of this box. The callback gives them its cells
    // whenever they are placed.
    m_controls = new MaterialGroupControls(
        this, [this](int i) { return GetItemRect(i); }, 0);
}

void CMtrlToolbox::PlaceControls()
{
    if (m_controls)
        m_controls->Place();
}

// Remembers the slot even before it is checked against the list; ButtonUp repeats the range check
// for that reason.
void CMtrlToolbox::ButtonDown(int slot)
{
    m_captured = slot;
    if (slot >= 0 && slot < int(m_slots.size()))
        m_slots[std::size_t(slot)].style |= kButtonPressed;
}

// Ends the press as the view box does: the look is always lifted, and a release on another slot or
// outside, where slot is -1, posts nothing.
void CMtrlToolbox::ButtonUp(int slot)
{
    if (m_captured >= 0 && m_captured < int(m_slots.size())) {
        m_slots[std::size_t(m_captured)].style &= std::uint16_t(~kButtonPressed);
        if (slot == m_captured)
            Post(m_slots[std::size_t(slot)].id);
    }
    m_captured = -1;
}
