// The fly-out box of a held button and the button grid that boxes and docked bars share.
#include "ui/QtFlyout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "doc/CMainFrame.h"
#include "platform/CommandPoster.h"
#include "platform/SystemColors.h"
#include "platform/TimerService.h"
#include "ui/DisabledImage.h"
#include "ui/MainToolBar.h"
#include "ui/QtBubble.h"

namespace {

// Draws rows and grids of small command buttons and turns mouse input on them into posted
// commands. The grid works in two modes: plain buttons, whose slots and press it keeps itself, and
// a command group, whose state object keeps both and calls back to have a fly-out opened. The
// fly-out takes no mouse events here: the grid passes it screen points while a button is held,
// asks it at release which button lies under the point, then destroys it. Slot styles carry the
// pressed, checked and disabled state over to the painting.
constexpr unsigned kIdlePrompt = 57345;
// Side of a square button in pixels. Neighbours share a border pixel, so buttons stand 26 apart,
// and layout and hit test must both use that step.
constexpr int kButton = 27;

QColor SysColor(int index)
{
    const ColorRef c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The picture comes from the image argument; slot.image is not read here. Pressed and checked look
// alike, and either one overrides the greyed look.
void PaintButton(QPainter& p, const QRect& cell, const ButtonSlot& slot, int image)
{
    const bool down = (slot.style & (kButtonPressed | kButtonChecked)) != 0;
    const bool disabled = (slot.style & kButtonDisabled) != 0;
    p.fillRect(cell.adjusted(1, 1, -1, -1), SysColor(COLOR_BTNFACE));
    p.setPen(Qt::black);
    // The border leaves the four corner pixels out.
    p.drawLine(cell.left() + 1, cell.top(), cell.right() - 1, cell.top());
    p.drawLine(cell.left() + 1, cell.bottom(), cell.right() - 1, cell.bottom());
    p.drawLine(cell.left(), cell.top() + 1, cell.left(), cell.bottom() - 1);
    p.drawLine(cell.right(), cell.top() + 1, cell.right(), cell.bottom() - 1);
    const QRect face = cell.adjusted(1, 1, -1, -1);
    if (down) {
        p.setPen(SysColor(COLOR_BTNSHADOW));
        p.drawLine(face.topLeft(), face.topRight());
        p.drawLine(face.topLeft(), face.bottomLeft());
    } else {
        p.setPen(SysColor(COLOR_BTNHIGHLIGHT));
        p.drawLine(face.topLeft(), face.topRight());
        p.drawLine(face.topLeft(), face.bottomLeft());
        p.setPen(SysColor(COLOR_BTNSHADOW));
        p.drawLine(face.bottomLeft(), face.bottomRight());
        p.drawLine(face.topRight(), face.bottomRight());
        p.drawLine(face.bottomLeft() + QPoint(1, -1), face.bottomRight() + QPoint(-1, -1));
        p.drawLine(face.topRight() + QPoint(-1, 1), face.bottomRight() + QPoint(-1, -1));
    }
    const QPixmap pixmap = ToolStripImage(slot.bitmap, image);
    if (pixmap.isNull())
        return;
    // Centres a 16 x 15 picture: in a 27 x 27 cell it lands at offset 5, 6, and at 6, 7 when the
    // button is down.
    const int shift = down ? 1 : 0;
    // A greyed button shows its picture embossed rather than an empty face.
    p.drawPixmap(cell.left() + (cell.width() - 16) / 2 + shift,
                 cell.top() + (cell.height() - 15) / 2 + shift,
                 disabled && !down ? DisabledButtonPixmap(pixmap) : pixmap);
}

QSize ScreenSize()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

void PaintButtonGrid(QPainter& p, const GridMetrics& m, int columns,
                     const std::vector<ButtonSlot>& cells)
{
    // Without a clip the painter reports an empty rectangle. The loop takes that as "paint all",
    // not "paint nothing".
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const ButtonSlot& s = cells[i];
        if (s.id == 0 || (s.style & kButtonSeparator))
            continue;
        // The position follows the slot index, separators included, so a skipped separator still
        // leaves its gap in the grid.
        const DCRect r = GridItemRect(m, columns, static_cast<int>(i));
        const QRect cell(r.left, r.top, r.Width(), r.Height());
        if (!clip.isEmpty() && !clip.intersects(cell))
            continue;
        PaintButton(p, cell, s, s.image);
    }
}

CHorToolbox::CHorToolbox(QWidget* owner, std::span<const std::uint16_t> ids,
                         std::uint16_t bitmap, const QRect& screenRect)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_ids(ids.begin(), ids.end()), m_bitmap(bitmap)
{
    // Showing the box must not take activation or keyboard focus from the window in which the
    // button is being held.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("flyout"));
    setGeometry(screenRect);
}

// Takes widget coordinates and returns a button index or -1. A shared border pixel belongs to the
// right-hand button: x = 26 gives 1. With three buttons, x = 78 passes the first check but divides
// to 3, so the last line turns it into -1.
int CHorToolbox::HitTest(QPoint p) const
{
    const int n = Count();
    if (p.x() < 0 || p.x() >= kButton * n || p.y() < 0 || p.y() >= kButton)
        return -1;
    const int i = p.x() / (kButton - 1);
    return i < n ? i : -1;
}

// An index out of range, including the -1 of a missed hit test, gives command 0.
std::uint16_t CHorToolbox::IdAt(int k) const
{
    return k >= 0 && k < Count() ? m_ids[static_cast<std::size_t>(k)] : 0;
}

// Repaints and prompts only when the button under the point changes. Moving off the row sets -1,
// which draws no button pressed but leaves the last prompt standing until the grid resets it at
// release.
void CHorToolbox::TrackMouse(QPoint global)
{
    const int k = ButtonAt(global);
    if (k == m_captured)
        return;
    m_captured = k;
    update();
    if (k >= 0)
        ShowCommandPrompt(GetMainFrame(), IdAt(k));
}

void CHorToolbox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), SysColor(COLOR_BTNFACE));
    for (int k = 0; k < Count(); ++k) {
        // The slots are built afresh for each paint from the tracked index, so the box stores no
        // styles of its own. The position in the row is also the picture number within the group's
        // bitmap.
        ButtonSlot slot{IdAt(k), std::uint16_t(k == m_captured ? kButtonPressed : 0), m_bitmap,
                        k};
        PaintButton(p, QRect(k * (kButton - 1), 0, kButton, kButton), slot, k);
    }
}

ButtonGrid::ButtonGrid(QWidget* widget, FormKind form, std::function<QRect(int)> cellToScreen)
    : m_widget(widget), m_form(form), m_cellToScreen(std::move(cellToScreen))
{
}

// The fly-out is a child of the top-level window, not of the grid, so it would outlive the grid if
// it were not closed here.
ButtonGrid::~ButtonGrid() { CloseFlyout(); }

// Replaces the whole button set. A command group needs the main frame; if there is none yet, the
// buttons become plain ones, without fly-outs.
void ButtonGrid::SetButtons(std::span<const std::uint16_t> ids, std::uint16_t bitmap,
                            bool commandGroup)
{
    m_group.reset();
    CMainFrame* frame = GetMainFrame();
    if (commandGroup && frame) {
        // Every form has its own hold timer: the ids must not meet another form's.
        static int nextBase = 5100;
        // The step comes before the use, so the first group gets 5110 and the next 5120. Bases are
        // not given back when a group is destroyed.
        nextBase += 10;
        m_group = std::make_unique<CommandGroupState>(
            *frame, GetTimerService(), nextBase,
            [](std::uint16_t id) { GetCommandPoster().PostCommand(id, 0); },
            [this](int slot) { return OpenFlyout(slot); });
        m_group->SetButtons(ids, bitmap);
        return;
    }
    m_slots.clear();
    int image = 0;
    // Separators do not use up a picture: ids 7, 0, 9 give the two buttons images 0 and 1.
    for (std::uint16_t id : ids) {
        m_slots.push_back({id, std::uint16_t(id == 0 ? kButtonSeparator : 0), bitmap, image});
        if (id != 0)
            ++image;
    }
}

// With a group present its slots are the live ones and m_slots is ignored, so callers should come
// through here and not keep the reference across SetButtons.
std::vector<ButtonSlot>& ButtonGrid::Slots() { return m_group ? m_group->Slots() : m_slots; }
const std::vector<ButtonSlot>& ButtonGrid::Slots() const
{
    return m_group ? m_group->Slots() : m_slots;
}

int ButtonGrid::PressedSlot() const { return m_group ? m_group->CapturedIndex() : m_pressed; }

// In plain mode a slot out of range becomes -1, which Release then treats as no press at all.
void ButtonGrid::Press(int slot)
{
    CancelToolTip();
    if (m_group) {
        m_group->MouseDown(slot);
    } else {
        std::vector<ButtonSlot>& cells = Slots();
        m_pressed = slot >= 0 && slot < int(cells.size()) ? slot : -1;
        if (m_pressed >= 0)
            cells[std::size_t(m_pressed)].style |= kButtonPressed;
    }
    m_widget->update();
}

void ButtonGrid::Move(QPoint global)
{
    if (m_flyout)
        m_flyout->TrackMouse(global);
}

void ButtonGrid::Release(int slot, QPoint global)
{
    if (m_group) {
        if (m_flyout) {
            // The fly-out must be asked for its button before it is closed. A release beside the
            // row passes -1 to the group.
            m_group->FlyoutUp(m_flyout->ButtonAt(global));
            CloseFlyout();
            ShowCommandPrompt(GetMainFrame(), int(kIdlePrompt));
        } else {
            m_group->MouseUp(slot);
        }
        m_widget->update();
        return;
    }
    std::vector<ButtonSlot>& cells = Slots();
    const int pressed = m_pressed;
    // The press ends here whatever follows; the old index is kept in a local so that the pressed
    // look can be taken off.
    m_pressed = -1;
    if (pressed < 0)
        return;
    ButtonSlot& s = cells[std::size_t(pressed)];
    s.style &= std::uint16_t(~kButtonPressed);
    m_widget->update();
    // The command goes out only if the mouse comes up on the slot where it went down, so dragging
    // off a button cancels it.
    if (slot == pressed && !(s.style & kButtonDisabled))
        GetCommandPoster().PostCommand(s.id, 0);
}

void ButtonGrid::DoubleClick(int slot)
{
    if (m_group) {
        m_group->DoubleClick(slot);
        m_widget->update();
    }
}

// Returns false, with nothing opened, if the slot has no fly-out group or the grid cannot map
// cells to the screen.
bool ButtonGrid::OpenFlyout(int slot)
{
    const int n = FlyoutGroupLength(slot);
    if (n == 0 || !m_cellToScreen)
        return false;
    const QRect cell = m_cellToScreen(slot);
    const QSize screen = ScreenSize();
    // Right and bottom are built as left plus width and top plus height, one past the last pixel:
    // a 27-wide cell at 100 ends at 127, where QRect::right() would give 126.
    const DCRect r =
        FlyoutRect(m_form, DCRect{cell.left(), cell.top(), cell.left() + cell.width(),
                                  cell.top() + cell.height()},
                   n, DCSize{kButton, kButton}, DCSize{screen.width(), screen.height()});
    // At most one fly-out exists per grid, so an earlier one goes before its pointer is
    // overwritten.
    CloseFlyout();
    const FlyoutGroup& group = FlyoutTable()[std::size_t(slot)];
    m_flyout = new CHorToolbox(m_widget->window(),
                               std::span<const std::uint16_t>(group.data(), std::size_t(n)),
                               FlyoutGroupBitmap(slot),
                               QRect(r.left, r.top, r.Width(), r.Height()));
    m_flyout->show();
    return true;
}

void ButtonGrid::CloseFlyout()
{
    // The window may already have deleted its child; the QPointer is then null and there is
    // nothing to delete.
    if (m_flyout)
        delete m_flyout.data();
    m_flyout = nullptr;
}
