// A drawing with one headless view for the shading tests: planes, meshes and test surfaces.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/CTarvShade.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/RasterDC.h"
#include "support/ActiveViewScope.h"

// z defaults to 0, so a test that stays in the drawing plane gives two numbers; the fourth member
// is 1.0 in each point made here.
inline PointRecord SP(double x, double y, double z = 0.0)
{
    return {x, y, z, 1.0};
}

// A memory surface that shows only the colours it has: a palette of its own (palette device),
// or a fixed set without one; every write lands on the nearest of them.
class LimitedColorDC : public RasterDC {
public:
    LimitedColorDC(int width, int height, std::vector<ColorRef> colors, bool palette)
        : RasterDC(width, height, 0xFFFFFF), m_colors(std::move(colors)), m_palette(palette)
    {
    }
    bool HasPalette() const override { return m_palette; }
    bool IsPrinter() const override { return printer; }
    int GetColorCount() const override { return int(m_colors.size()); }
    // The depth follows the palette flag alone and not the length of the colour list: 8 bits with
    // a palette, 4 without.
    int GetBitsPerPixel() const override { return m_palette ? 8 : 4; }
    void SelectPalette(const std::vector<ColorRef>& palette) override
    {
        // A fixed set ignores the request. An empty palette is ignored too, so a device that had
        // colours keeps some to choose from.
        if (m_palette && !palette.empty())
            m_colors = palette;
    }
    // The nearest colour is the one with the least sum of squared channel differences. The strict
    // comparison lets the earliest entry win a tie: with SixteenColors(), the grey (128, 128, 128)
    // is 64 away per channel from each of the last eight colours, 12288 in all, and gets the first
    // of them, 0x404040. With no colours at all the answer is 0.
    ColorRef GetNearestColor(ColorRef c) const override
    {
        ColorRef best = 0;
        long bestDistance = -1;
        for (ColorRef p : m_colors) {
            const long dr = GetRValue(p) - GetRValue(c), dg = GetGValue(p) - GetGValue(c),
                       db = GetBValue(p) - GetBValue(c);
            const long d = dr * dr + dg * dg + db * db;
            // A negative distance means that nothing has been compared yet, so the first entry is
            // taken however far off it is.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                // The top byte is dropped, because palette entries may carry a tag there, such as
                // 0x02, and would then not compare equal to a plain RGB value.
                best = p & 0xFFFFFF;
            }
        }
        return best;
    }
    void FillRect(const DCRect& rect, const DCBrush& brush) override
    {
        // The colour is noted before it is mapped, so a test can tell what the renderer asked for
        // from what the surface was able to show. Hollow fills are noted as well.
        written.push_back(brush.color);
        RasterDC::FillRect(rect, DCBrush{brush.hollow, GetNearestColor(brush.color)});
    }
    ColorRef SetPixel(int x, int y, ColorRef color) override
    {
        // Single pixels are mapped in the same way as fills but leave no entry in the written
        // list.
        return RasterDC::SetPixel(x, y, GetNearestColor(color));
    }

    bool printer = false;
    std::vector<ColorRef> written; // the brush colours as the fills asked for them

private:
    std::vector<ColorRef> m_colors;
    bool m_palette;
};

// The eight colours of a 16-colour display that the dithering aims at, and its greys.
inline std::vector<ColorRef> SixteenColors()
{
    std::vector<ColorRef> c;
    // The bits of i switch red, green and blue on in that order: i = 5 gives (255, 0, 255).
    for (int i = 0; i < 8; ++i)
        c.push_back(MakeRgb(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0));
    // The OR lifts each channel from 0 to 64 or from 128 to 192, so i = 0 gives the grey 64 and i
    // = 7 the grey 192.
    for (int i = 0; i < 8; ++i)
        c.push_back(MakeRgb(i & 1 ? 128 : 0, i & 2 ? 128 : 0, i & 4 ? 128 : 0) | 0x404040);
    return c;
}

// Each test gets its own document and view, but the application object is shared by all of them.
// That is why the background colour is set before a test and put back after it.
class ShadeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetTarvApp().BackgroundColor = 0x02FFFFFF;
        view.Attach(&doc, nullptr);
        view.OnSize(width, height);
        view.shown = 1;
        view.bitmapDisplay = 0;
        // A parallel view looking down -z onto the x-y plane, origin at the centre.
        view.SetDefaultCamera(8.0);
        // These fields are set after SetDefaultCamera, so that its defaults cannot replace them,
        // and before BuildViewMatrix, which has to see the final values.
        view.projection = 1;
        view.elevation = 0.0;
        view.azimuth = 0.0;
        view.windowCenterX = width / 2.0;
        view.windowCenterY = height / 2.0;
        view.BuildViewMatrix();
        scope.Activate(&view);
        scope.frame.SetActiveChild(&doc, &view);
    }
    void TearDown() override { GetTarvApp().BackgroundColor = 0x02FFFFFF; }

    std::int32_t AddPlane(std::vector<PointRecord> points, ColorRef color,
                          const char* material = "General", std::uint8_t smooth = 0,
                          std::uint16_t solid = 0)
    {
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void. The new entity is the last one, so its index is the count less one.
        EXPECT_EQ(doc.AddEntityWithPoints(31, points.data(), int(points.size()), {}), 1);
        const std::int32_t e = doc.GetEntityCount() - 1;
        Finish(e, color, material, smooth, solid);
        return e;
    }
    // rows of points; the header gets the colour, material and smoothing.
    std::int32_t AddMesh(const std::vector<std::vector<PointRecord>>& rows, ColorRef color,
                         const char* material = "General", std::uint8_t smooth = 0,
                         std::uint16_t solid = 0)
    {
        // The header goes in first, with the number of rows and no points of its own. The rows
        // follow it directly, so row r is entity h + 1 + r, which tests rely on to address a
        // strip.
        EXPECT_EQ(doc.AddEntityWithPoints(32, nullptr, int(rows.size()), {}), 1);
        const std::int32_t h = doc.GetEntityCount() - 1;
        for (const auto& row : rows) {
            EXPECT_EQ(doc.AddEntityWithPoints(33, row.data(), int(row.size()), {}), 1);
            // The rows get the same attributes as the header, not only the header.
            Finish(doc.GetEntityCount() - 1, color, material, smooth, solid);
        }
        Finish(h, color, material, smooth, solid);
        return h;
    }
    void Finish(std::int32_t e, ColorRef color, const char* material, std::uint8_t smooth,
                std::uint16_t solid)
    {
        doc.SetEntityColor(e, color);
        const int m = doc.FindMaterial(material);
        // An unknown material name is no error: the entity keeps the material it was added with.
        // In the same way a solid of 0 is not written.
        if (m >= 0)
            doc.SetEntityMaterial(e, std::uint16_t(m));
        doc.SetEntitySmooth(e, smooth);
        if (solid)
            doc.SetEntitySolid(e, solid);
    }
    // A sphere-like mesh: rows of latitude, columns of longitude, closed around.
    std::int32_t AddSphere(double cx, double cy, double r, int rows, int columns, ColorRef color,
                           const char* material, std::uint8_t smooth)
    {
        std::vector<std::vector<PointRecord>> grid;
        for (int i = 0; i < rows; ++i) {
            // The division needs at least two rows and two columns. Five rows give latitudes of
            // -90, -45, 0, 45 and 90 degrees; the first and last rows shrink to the poles on the z
            // axis.
            const double lat = -1.5707963267949 + 3.1415926535898 * i / (rows - 1);
            std::vector<PointRecord> row;
            for (int j = 0; j < columns; ++j) {
                // The last column lies at a full turn and so repeats the first, which closes the
                // mesh: nine columns make eight cells of 45 degrees.
                const double lon = 6.2831853071796 * j / (columns - 1);
                row.push_back(SP(cx + r * std::cos(lat) * std::cos(lon),
                                 cy + r * std::cos(lat) * std::sin(lon), r * std::sin(lat)));
            }
            grid.push_back(row);
        }
        return AddMesh(grid, color, material, smooth);
    }
    int Render(std::uint16_t command, DeviceContext* dc = nullptr, const double* window = nullptr)
    {
        doc.SetRunningCommand(command);
        // The quality has to agree with the command, as it does when the document's own handlers
        // start one: 1 for 10013 and 10297, 0 for the others.
        doc.shadingQuality = (command == 10013 || command == 10297) ? 1 : 0;
        // A new renderer for each call, so nothing it remembers carries over from one picture to
        // the next.
        CTarvShade shade(&doc);
        return shade.Render(dc, &view, window);
    }
    const DCBitmap& Screen() const { return *view.GetScreenDC()->GetSurface(); }
    std::uint32_t Pixel(int x, int y) const
    {
        // Rows are stored one after the other without a range check. In the 96 pixel wide view,
        // (48, 36) is element 36 * 96 + 48 = 3504.
        return Screen().pixels[std::size_t(y) * std::size_t(Screen().width) + std::size_t(x)];
    }
    std::vector<PointRecord> AllPoints() const
    {
        // The points are copied out, so a list taken before a rendering can be compared with one
        // taken after it.
        std::vector<PointRecord> points(std::size_t(doc.GetPointCount()));
        doc.GetPoints(0, doc.GetPointCount(), points.data());
        return points;
    }

    // SetUp sizes the view from these two and puts the origin at half of each, so the origin of
    // the drawing falls on pixel (48, 36).
    int width = 96;
    int height = 72;
    ActiveViewScope scope;
    CTarvDoc doc;
    CTarvView view;
};
