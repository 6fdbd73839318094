// The owner-drawn layer list: its items, their height and its right button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/OwnerDrawn.h"
#include "store/LayersAndMarks.h"
#include "support/FakeCommandPoster.h"
#include "ui/QtLayerCombo.h"

namespace {

class LayerComboTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainFrame(&frame);
        frame.SetActiveChild(&doc, nullptr);
    }
    void TearDown() override
    {
        frame.SetActiveChild(nullptr, nullptr);
        SetMainFrame(nullptr);
    }
    CMainFrame frame;
    CTarvDoc doc;
};

TEST_F(LayerComboTest, HoldsTheLayersInTheHighWordAtTwentyPixels)
{
    CLayerCombo combo;
    combo.resize(102, 24);
    combo.FillLayers();
    ASSERT_EQ(combo.count(), 256);
    EXPECT_EQ(combo.itemData(0).toUInt(), 0u);
    EXPECT_EQ(combo.itemData(255).toUInt(), 255u << 16);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 102, 10);
    EXPECT_EQ(combo.view()->itemDelegate()->sizeHint(option, combo.model()->index(3, 0)),
              QSize(102, kLayerItemHeight));
}

TEST_F(LayerComboTest, RightButtonOpensTheOptionsOnTheLayerPage)
{
    FakeCommandPoster poster;
    CLayerCombo combo;
    combo.FillLayers();
    combo.resize(102, 24);
    frame.m_optionsPage = 1;
    QTest::mouseClick(&combo, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(frame.m_optionsPage, 4);
    ASSERT_EQ(poster.Log().size(), 1u);
    EXPECT_EQ(poster.Log()[0], (FakeCommandPoster::Command{10300, 0, true}));
}

TEST_F(LayerComboTest, ItemPaintsTheLayerAndNothingWithoutADrawing)
{
    doc.SetLayerFlags(5, kLayerVisible | kLayerEditable);
    QImage image(120, kLayerItemHeight, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    {
        QPainter painter(&image);
        PaintLayerItem(painter, image.rect(), 5u << 16, true, false);
    }
    // The highlight background covers the item.
    EXPECT_EQ(image.pixelColor(119, 0), QColor(0, 0, 128));
    frame.SetActiveChild(nullptr, nullptr);
    image.fill(QColor(0, 255, 0));
    {
        QPainter painter(&image);
        PaintLayerItem(painter, image.rect(), 5u << 16, true, false);
    }
    EXPECT_EQ(image.pixelColor(119, 0), QColor(0, 255, 0));
}

} // namespace
