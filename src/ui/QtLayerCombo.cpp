// The owner-drawn layer list of the coordinate bars: items drawn by DrawLayerItem.
#include "ui/QtLayerCombo.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "bars/OwnerDrawn.h"
#include "doc/CMainFrame.h"
#include "platform/CommandPoster.h"
#include "platform/DeviceText.h"
#include "platform/FreeTypeTextRenderer.h"
#include "platform/qt/QtRasterDC.h"

namespace {

// Draws layer entries by letting DrawLayerItem paint on an off-screen surface whose image is then
// copied into the widget. The popup list, through the delegate, and the closed field, through
// paintEvent, both end in PaintLayerItem, so they share one look. The layer travels as item data
// with its number in the high word. A right click picks the options page and then sends the
// options command.
constexpr std::uint16_t kOptionsCommand = 10300;
constexpr std::int16_t kLayerPage = 4;

} // namespace

void LayerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QVariant data = index.data(Qt::UserRole);
    // An item without data stands for the layer of its row: row 3 gives 3 << 16 = 0x30000, the
    // form FillLayers stores.
    const std::uint32_t item = data.isValid() ? data.toUInt() : std::uint32_t(index.row()) << 16;
    PaintLayerItem(*painter, option.rect, item, option.state & QStyle::State_Selected,
                   option.state & QStyle::State_HasFocus);
}

QSize LayerItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kLayerItemHeight);
}

void EnsureDeviceText()
{
    // Installs only when no renderer is set, so it can be called before every item drawn.
    if (!GetDeviceTextRenderer())
        InstallFreeTypeTextRenderer();
}

void PaintLayerItem(QPainter& painter, const QRect& rect, std::uint32_t itemData, bool selected,
                    bool focused)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    EnsureDeviceText();
    QtRasterDC dc(rect.width(), rect.height(), 0xFFFFFF);
    DrawItemStruct item;
    // The surface has its own origin, so the item is drawn from 0,0 and only the final copy is
    // placed at the rectangle's corner.
    item.dc = &dc;
    item.rect = DCRect{0, 0, rect.width(), rect.height()};
    item.action = ODA_DRAWENTIRE | (focused ? ODA_FOCUS : 0u);
    item.state = (selected ? ODS_SELECTED : 0u) | (focused ? ODS_FOCUS : 0u);
    item.itemData = itemData;
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->GetActiveChildDoc())
        return; // no drawing: the item stays as the list painted it
    DrawLayerItem(item, frame->GetActiveChildDoc());
    painter.drawImage(rect.topLeft(), dc.Image());
}

CLayerCombo::CLayerCombo(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new LayerItemDelegate(this));
    view()->setTextElideMode(Qt::ElideNone);
}

void CLayerCombo::FillLayers()
{
    clear();
    for (int i = 0; i < 256; ++i)
        addItem(QString::number(i), static_cast<unsigned>(i) << 16);
}

void CLayerCombo::paintEvent(QPaintEvent*)
{
    // The frame and arrow from the style, the chosen layer in the field drawn as an item.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The focus also marks the field as selected. With no current item (index -1) the field stays
    // empty.
    if (currentIndex() >= 0)
        PaintLayerItem(painter, field, currentData().toUInt(), hasFocus(), hasFocus());
}

void CLayerCombo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The options dialog opens on its Layer page.
        if (CMainFrame* frame = GetMainFrame())
            frame->m_optionsPage = kLayerPage;
        // The page has to be in the frame before the command goes out.
        GetCommandPoster().SendCommand(kOptionsCommand, CMDSRC_MENU);
    }
    QComboBox::mousePressEvent(event);
}
