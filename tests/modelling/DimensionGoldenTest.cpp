// Golden images of linear and angular dimensions drawn by the drawing loop in a front view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/CTarvCmdSave.h"
#include "platform/FontService.h"
#include "platform/RasterDC.h"
#include "support/ImageCompare.h"

namespace {

// Draws dimensions into a small bitmap and compares it with stored images. SetUp fixes everything
// that could change the picture, namely font, text size, dimension settings and camera. Tests then
// add dimensions with Build and draw them together once with Render.
PointRecord P(double x, double y)
{
    return {x, y, 0.0, 1.0};
}

class DimensionGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The face name is bound to a font file from the test data, so the text does not depend on
        // the fonts installed on the machine.
        GetFontService().RegisterFontFile("Arial", std::string(TARV_TEST_DATA) +
                                                       "/fonts/LiberationSans-Regular.ttf");
        // The settings belong to the shared application object, so the old values are kept for
        // TearDown.
        m_face = app.TextFont().faceName;
        app.TextFont().faceName = "Arial";
        m_orientation = app.DimensionOrientation;
        m_position = app.DimensionTextPosition;
        m_size = app.Text2DSize;
        app.DimensionOrientation = 4;
        app.DimensionTextPosition = 0;
        app.Text2DSize = 12.0;
        app.CurrentColor = 0x02000000;
        doc.SetUnitsFactor(1.0);
        view.Attach(&doc, nullptr);
        view.OnSize(240, 180);
        view.shown = 1;
        // The default camera comes first because the lines below replace parts of it. The matrix
        // is built last, from the final values.
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.windowCenterX = 120;
        view.windowCenterY = 90;
        view.scale = 1.0;
        view.projection = 1;
        view.elevation = view.azimuth = 0.0;
        view.BuildViewMatrix();
    }
    void TearDown() override
    {
        app.TextFont().faceName = m_face;
        app.DimensionOrientation = m_orientation;
        app.DimensionTextPosition = m_position;
        app.Text2DSize = m_size;
        GetFontService().ClearRegisteredFonts();
    }
    void Build(uint16_t id, std::vector<PointRecord> points)
    {
        // The builder gets a buffer of full builder size, but the count of the points really
        // entered.
        std::vector<PointRecord> room(kBuilderPointRoom);
        std::copy(points.begin(), points.end(), room.begin());
        ASSERT_EQ(CTarvCmdSave(doc, &view).BuildDimension(id, room.data(), int(points.size())), 1);
    }
    DCBitmap Render()
    {
        RasterDC dc(240, 180, 0xFFFFFF);
        doc.DrawEntities(dc, view, nullptr);
        return dc.GetBitmap();
    }

    CTarvApp& app = GetTarvApp();
    CTarvDoc doc;
    CTarvView view;
    std::string m_face;
    std::int16_t m_orientation = 4, m_position = 0;
    double m_size = 16.0;
};

TEST_F(DimensionGoldenTest, LinearDimensions)
{
    Build(10120, {P(-100, -60), P(60, -60), P(0, -30)}); // aligned, text on the line
    Build(10120, {P(-100, 70), P(-30, 20), P(-80, 0)});  // aligned, slanted
    // Orientation and text position stay in force for the builds that follow, so the order of
    // these calls is part of the expected image.
    app.DimensionOrientation = 2;
    Build(10120, {P(80, -70), P(40, 60), P(100, 0)}); // vertical
    app.DimensionOrientation = 1;
    app.DimensionTextPosition = 1;
    Build(10120, {P(0, 40), P(20, 70), P(10, 60)}); // short, text outside
    // One entity per dimension is checked apart from the image, so a missing one shows up as a
    // plain count.
    EXPECT_EQ(doc.GetEntityCount(), 4);
    EXPECT_TRUE(MatchesGolden(Render(), "modelling/dimension-linear.png"));
}

TEST_F(DimensionGoldenTest, AngularDimensions)
{
    // The command accepts four points as well as three, and both forms are drawn here.
    Build(10121, {P(-100, -70), P(0, -70), P(-100, 30), P(-30, -70)});
    Build(10121, {P(20, -60), P(100, -20), P(0, 40)});
    app.DimensionTextPosition = 3;
    Build(10121, {P(-60, 40), P(20, 80), P(-100, 80), P(-20, 40)});
    EXPECT_EQ(doc.GetEntityCount(), 3);
    EXPECT_TRUE(MatchesGolden(Render(), "modelling/dimension-angular.png"));
}

} // namespace
