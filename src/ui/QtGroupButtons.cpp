// The colour and snap groups' buttons, one code path for a group's box and its docked bars.
#include "ui/QtGroupButtons.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "bars/ToolboxContents.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "platform/CommandPoster.h"
#include "platform/TimerService.h"
#include "platform/qt/QtRasterDC.h"
#include "resources/ToolImages.h"
#include "ui/MainToolBar.h"
#include "ui/QtGroupBoxes.h"

namespace {

// Forwards a form's presses, releases and held moves to the colour or snap state and repaints the
// host widget afterwards. Forms join a shared list on construction and leave it on destruction, so
// that the first visible form of a group can be found. A held colour button makes the state call
// back to open a fly-out, whose picture is one bitmap shared by the colour forms; the release is
// then tested against that fly-out before it closes. The snap forms have no fly-out and pass
// clicks straight to their state.
std::vector<GroupButtons*>& Registry()
{
    static std::vector<GroupButtons*> all;
    return all;
}

void Post(std::uint16_t id)
{
    // An id of 0 stands for no command, so nothing is posted.
    if (id != 0)
        GetCommandPoster().PostCommand(id, CMDSRC_MENU);
}

bool DrawingActive()
{
    CMainFrame* frame = GetMainFrame();
    return frame && frame->GetActiveChildDoc();
}

} // namespace

int NextTimerBase()
{
    static int next = 7000;
    // The step leaves each form a block of ten ids: the first call returns 7010, the next 7020.
    next += 10;
    return next;
}

// ---- the shared part ----

GroupButtons::GroupButtons(QWidget* host, ToolGroup group, int rank, CellRect cell)
    : m_host(host), m_group(group), m_rank(rank), m_cell(std::move(cell))
{
    Registry().push_back(this);
}

GroupButtons::~GroupButtons()
{
    // The list holds bare pointers, so a form has to leave it before its memory goes.
    std::erase(Registry(), this);
}

QPixmap GroupButtons::SlotImage(int slot) const
{
    const std::vector<ButtonSlot>& buttons = Slots();
    // An index outside the row gives a null pixmap.
    if (slot < 0 || slot >= int(buttons.size()))
        return QPixmap();
    return ToolStripImage(buttons[std::size_t(slot)].bitmap, buttons[std::size_t(slot)].image);
}

void GroupButtons::Paint(QPainter& p, const std::vector<ButtonSlot>* greyed) const
{
    const std::vector<ButtonSlot>& buttons = Slots();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Skipped slots still count in the index, so the buttons after a gap stay on their own
        // cells.
        if (buttons[i].id == 0 || (buttons[i].style & kButtonSeparator))
            continue;
        std::uint16_t style = buttons[i].style;
        // Only the disabled bit is taken over; the pressed look stays the group's own. A shorter
        // list leaves the remaining buttons as they are.
        if (greyed && i < greyed->size())
            style |= (*greyed)[i].style & kButtonDisabled;
        DrawToolButton(p, m_cell(int(i)), SlotImage(int(i)), style);
    }
}

QRect GroupButtons::CellOnScreen(int slot) const
{
    const QRect cell = m_cell(slot);
    return QRect(m_host->mapToGlobal(cell.topLeft()), cell.size());
}

void GroupButtons::Repaint() const
{
    m_host->update();
}

std::vector<GroupButtons*> GroupButtons::All(ToolGroup group)
{
    std::vector<GroupButtons*> out;
    for (GroupButtons* b : Registry())
        if (b->m_group == group)
            out.push_back(b);
    // The sort is stable, so forms of equal rank keep the order they were made in: two boxes and a
    // horizontal bar give the older box, the newer box, then the bar.
    std::stable_sort(out.begin(), out.end(), [](const GroupButtons* a, const GroupButtons* b) {
        return a->m_rank < b->m_rank;
    });
    return out;
}

GroupButtons* GroupButtons::FirstVisible(ToolGroup group)
{
    for (GroupButtons* b : All(group))
        if (b->m_host->isVisible())
            return b;
    return nullptr;
}

// ---- colour group ----

// The eight shades of a held row, painted from the colour fly-out picture; the form keeps
// the mouse and hands its moves and the release over by screen point.
class ColorFlyoutWindow : public QWidget {
public:
    ColorFlyoutWindow(QWidget* owner, const QRect& screenRect)
        : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("colour-flyout"));
        setGeometry(screenRect);
    }
    int CellAt(QPoint global) const
    {
        const QPoint p = mapFromGlobal(global);
        if (p.x() < 0 || p.y() < 0 || p.x() >= width() || p.y() >= height())
            return -1;
        // Cells start every 26 pixels, so x = 53 gives cell 2. From x = 208 on the division gives
        // 8 or more, which belongs to no shade.
        const int k = p.x() / 26;
        return k < 8 ? k : -1;
    }
    void Track(QPoint global)
    {
        const int k = CellAt(global);
        // Repaints only when the mouse enters another cell, not on every move.
        if (k != m_hot) {
            m_hot = k;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QPixmap picture = QPixmap::fromImage(WrapSurfaceImage(ColorFlyoutBitmap()).copy());
        // Each cell is 27 wide on a step of 26, so neighbours share one column of edge pixels.
        // Shade k = 3 is cut from x = 48 of the picture and drawn in the cell at x = 78.
        for (int k = 0; k < 8; ++k)
            DrawToolButton(p, QRect(26 * k, 0, 27, 27), picture.copy(16 * k, 0, 16, 15),
                           k == m_hot ? std::uint16_t(kButtonPressed) : std::uint16_t(0));
    }

private:
    int m_hot = -1;
};

// The state keeps a callback that holds this object's address, which stays valid because the class
// cannot be copied.
ColorGroupButtons::ColorGroupButtons(QWidget* host, int rank, FormKind form, CellRect cell)
    : GroupButtons(host, ToolGroup::Color, rank, std::move(cell)), m_form(form),
      m_state(
          GetTimerService(), NextTimerBase(), [](std::uint16_t id) { Post(id); },
          [this](int slot) { return OpenFlyout(slot); }, [] { return DrawingActive(); })
{
    m_state.SetButtons(GetToolGroupInfo(ToolGroup::Color).ids, 5003);
}

ColorGroupButtons::~ColorGroupButtons()
{
    CloseFlyout();
}

bool ColorGroupButtons::FlyoutOpen() const
{
    return m_flyout != nullptr;
}

bool ColorGroupButtons::OpenFlyout(int slot)
{
    // An earlier fly-out goes first, because the next step rebuilds the shared picture it paints
    // from.
    CloseFlyout();
    if (!InitColorFlyout(slot))
        return false;
    const QRect cell = CellOnScreen(slot);
    // Right and bottom are built from the size because QRect::right() is one less: left 100 and
    // width 27 give 127 here, not 126.
    const DCRect c{cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height()};
    QScreen* screen = Host()->screen() ? Host()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const DCRect r = FlyoutRect(m_form, c, 8, DCSize{cell.width(), cell.height()},
                                DCSize{area.width(), area.height()});
    m_flyout = new ColorFlyoutWindow(Host(), QRect(r.left, r.top, r.Width(), r.Height()));
    m_flyout->show();
    Repaint();
    return true;
}

void ColorGroupButtons::CloseFlyout()
{
    // The fly-out is a child of the host, which may have deleted it already; the QPointer is then
    // null and the delete does nothing.
    delete m_flyout.data();
    m_flyout = nullptr;
}

bool ColorGroupButtons::Track(QPoint global)
{
    if (!m_flyout)
        return false;
    m_flyout->Track(global);
    return true;
}

void ColorGroupButtons::UpAt(int slot, QPoint global)
{
    if (!m_flyout) {
        m_state.MouseUp(slot);
        Repaint();
        return;
    }
    // The cell has to be read while the window still exists. A release outside it gives -1, which
    // is passed on like a shade.
    const int k = m_flyout->CellAt(global);
    CloseFlyout();
    FlyoutReleased(k);
}

QPixmap ColorGroupButtons::SlotImage(int slot) const
{
    // A picture held by the state wins over the strip image. The copy gives the pixmap pixels of
    // its own, apart from the state's bitmap.
    if (const std::optional<DCBitmap>& picture = m_state.SlotPicture(slot))
        return QPixmap::fromImage(WrapSurfaceImage(*picture).copy());
    return GroupButtons::SlotImage(slot);
}

void ColorGroupButtons::ReleasePressedButton()
{
    m_state.ReleasePressedButton();
    Repaint();
}

void ColorGroupButtons::SetButtonImage(int slot, std::uint16_t id, int image)
{
    m_state.SetButtonImage(slot, id, image, ColorFlyoutBitmap());
    Repaint();
}

void ColorGroupButtons::FlyoutReleased(int k)
{
    m_state.FlyoutUp(k, ColorFlyoutBitmap());
    Repaint();
}

void ColorGroupButtons::Down(int slot)
{
    m_state.MouseDown(slot);
    Repaint();
}

bool InitColorFlyout(int row)
{
    return BuildColorFlyoutBitmap(row, ColorFlyoutBitmap());
}

// ---- snap group ----

SnapGroupButtons::SnapGroupButtons(QWidget* host, int rank, CMainFrame& frame, CellRect cell)
    : GroupButtons(host, ToolGroup::Snap, rank, std::move(cell)),
      m_state(
          frame, [](std::uint16_t id) { Post(id); },
          [] {
              // Clears the active drawing's pending snap and reports whether there was a drawing
              // to clear it in.
              CMainFrame* f = GetMainFrame();
              CTarvDoc* doc = f ? f->GetActiveChildDoc() : nullptr;
              if (!doc)
                  return false;
              doc->pendingSnap = 0;
              return true;
          })
{
    m_state.SetButtons(GetToolGroupInfo(ToolGroup::Snap).ids, 5019);
    // The group starts with slot 0 pressed, so the buttons have to be set before this.
    m_state.PressButton(0);
}

void SnapGroupButtons::PressButton(int slot)
{
    m_state.PressButton(slot);
    Repaint();
}

void SnapGroupButtons::ReleasePressedButton()
{
    m_state.ReleasePressedButton();
    Repaint();
}

void SnapGroupButtons::ReleaseSnap()
{
    m_state.ReleaseSnap();
    Repaint();
}

void SnapGroupButtons::Refresh()
{
    m_state.Refresh();
    Repaint();
}

void SnapGroupButtons::Down(int slot)
{
    m_state.MouseDown(slot);
    Repaint();
}

void SnapGroupButtons::UpAt(int slot, QPoint)
{
    m_state.MouseUp(slot);
    Repaint();
}

void SnapGroupButtons::DoubleClick(int slot)
{
    m_state.DoubleClick(slot);
    Repaint();
}
