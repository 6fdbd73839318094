// The owner-drawn layer list: its items, their height and its right button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include "bars/OwnerDrawn.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "store/LayersAndMarks.h"
#include "support/FakeCommandPoster.h"
#include "ui/QtLayerCombo.h"

namespace {

// Checks how layers are listed and painted, by asking the combo and its delegate directly and by
// painting rows into images whose pixels are then counted. The fixture makes its frame the main
// frame and its document the active one, because the painting finds a layer's flags through them
// and draws nothing when no document is active. Tests set flags on the document first and paint
// afterwards.
class LayerComboTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainFrame(&frame);
        frame.SetActiveChild(&doc, nullptr);
    }
    void TearDown() override
    {
        // The links are undone before the members go: doc is destroyed before frame, and neither
        // the frame nor the global pointer may keep an address past that. A test that has already
        // cleared the active child can pass through here again.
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
    // The layer number sits in the upper 16 bits of the item data, so layer 255 is stored as
    // 0xFF0000. The painting tests pass layers in the same form.
    EXPECT_EQ(combo.itemData(255).toUInt(), 255u << 16);
    QStyleOptionViewItem option;
    // The offered height of 10 is deliberately not the item height: the hint must keep the width
    // of 102 and replace the height.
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
    // Starts on another page, so the 4 below can only come from the click.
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
    // Green is a colour the item does not paint, so a pixel that is still green was not touched.
    image.fill(QColor(0, 255, 0));
    {
        // The painter lives in its own block because it must finish before the image is read.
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

// A hidden layer reads light grey and struck out, on the white list and on the highlight.
TEST_F(LayerComboTest, AHiddenLayerIsGreyAndStruckOut)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        // Grey follows the visible flag alone, while the bar appears as soon as either flag is
        // missing. A layer that is visible but not editable is therefore struck out in its normal
        // colour.
        const struct {
            unsigned flags;
            bool grey, struck;
        } layers[] = {{kLayerVisible | kLayerEditable, false, false},
                      {kLayerEditable, true, true},
                      {kLayerVisible, false, true}};
        for (const auto& layer : layers) {
            doc.SetLayerFlags(7, std::uint8_t(layer.flags));
            QImage image(160, kLayerItemHeight, QImage::Format_RGB32);
            image.fill(Qt::black);
            {
                QPainter painter(&image);
                PaintLayerItem(painter, image.rect(), 7u << 16, selected, false);
            }
            // The right end of the row lies beyond the short text, so this pixel gives the
            // background for both the plain and the selected row.
            const QColor back = image.pixelColor(159, 0);
            int greyPixels = 0, inkPixels = 0, longestRun = 0;
            for (int y = 0; y < image.height(); ++y) {
                // Restarted for each row of pixels, so ink at the end of one row does not join the
                // start of the next.
                int run = 0;
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    const bool ink = c != back;
                    inkPixels += ink;
                    greyPixels += c == QColor(0xC0, 0xC0, 0xC0);
                    run = ink ? run + 1 : 0;
                    longestRun = std::max(longestRun, run);
                }
            }
            EXPECT_GT(inkPixels, 0) << layer.flags;
            // More than half is asked, not all, because smoothed glyph edges blend with the
            // background. With 61 ink pixels, at least 31 must be pure grey.
            EXPECT_EQ(greyPixels > inkPixels / 2, layer.grey) << layer.flags;
            // "  7" is narrow: a bar across it runs longer than any digit's stroke.
            EXPECT_EQ(longestRun >= 12, layer.struck) << layer.flags << " run " << longestRun;
        }
    }
}

// The dialogs' layer lists draw their rows as layers too: a hidden layer reads grey there.
TEST_F(LayerComboTest, TheDialogsLayerListsDrawTheirRowsAsLayers)
{
    doc.SetLayerFlags(7, kLayerEditable);
    doc.SetLayerFlags(3, kLayerVisible | kLayerEditable);
    QListWidget list;
    // Row number, text and layer number agree, so row 7 stands for layer 7.
    for (int i = 0; i < 10; ++i)
        list.addItem(QString::number(i));
    LayerItemDelegate delegate;
    // Gives the share of ink that is pure grey, or -1 when the row has no ink at all; -1 fails
    // both checks below.
    auto greyShare = [&](int row) {
        QImage image(160, kLayerItemHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
        // The option carries no selected state, so the row is expected on white and everything
        // else counts as ink.
        QStyleOptionViewItem option;
        option.rect = image.rect();
        {
            QPainter painter(&image);
            delegate.paint(&painter, option, list.model()->index(row, 0));
        }
        int ink = 0, grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                ink += c != QColor(Qt::white);
                grey += c == QColor(0xC0, 0xC0, 0xC0);
            }
        return ink > 0 ? double(grey) / ink : -1.0;
    };
    EXPECT_GT(greyShare(7), 0.5) << "hidden layer 7 in row 7";
    EXPECT_EQ(greyShare(3), 0.0) << "visible layer 3";
    // An option with an empty rectangle still gets the full item height.
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), list.model()->index(0, 0)).height(),
              kLayerItemHeight);
}

} // namespace
