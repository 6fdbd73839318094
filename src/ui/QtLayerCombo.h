// The owner-drawn layer list of the coordinate bars: items drawn by DrawLayerItem.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

class CLayerCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CLayerCombo(QWidget* parent = nullptr);

    // The 256 layers, the layer number in each item's high word.
    void FillLayers();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// Draws a list's items as layers: the layer from the item's data (high word), else its row.
class LayerItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Paints one owner-drawn layer item into a widget's painter (lists of the dialogs use it too).
class QPainter;
class QRect;
void PaintLayerItem(QPainter& painter, const QRect& rect, std::uint32_t itemData, bool selected,
                    bool focused);
// Device text for the memory surfaces the items are drawn on (once per process).
void EnsureDeviceText();
