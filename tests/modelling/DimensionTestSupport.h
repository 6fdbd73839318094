// The ground of the dimension, mover and small-command tests: a drawing with two front views,
// the pinned text face and the settings those commands read, put back afterwards.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "modelling/EditFixture.h"
#include "platform/FontService.h"

// Gives each dimension test the same drawing settings and puts the application's own back
// afterwards. The tests share one application object through app, so whatever SetUp or a test body
// writes there outlives the test. SetUp therefore copies the font and the settings first and then
// writes its fixed values, and TearDown writes the copies back before the base fixture closes
// down. RunPoints drives a point command through its whole life, from starting its level to
// dropping it.
inline constexpr double kDegree = 3.1415926535898 / 180.0;

class DimensionFixture : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        GetFontService().RegisterFontFile("Arial", std::string(TARV_TEST_DATA) +
                                                       "/fonts/LiberationSans-Regular.ttf");
        // The font is copied before its face name changes; a copy taken one line later would make
        // TearDown put Arial back.
        m_font = app.TextFont();
        app.TextFont().faceName = "Arial";
        // This assignment runs Kept::operator=, which picks single fields out of the application.
        // It must come before the fixed values below, or TearDown would restore those instead.
        m_kept = app;
        app.DimensionOrientation = 4;
        app.DimensionType = 0;
        app.DimensionTextReversed = 0;
        app.DimensionTextPosition = 0;
        // Size, gap and overshoot are factors of the text height: with Text2DSize 16 they give a
        // text 16 high, a gap of 16 and an overshoot of 8.
        app.DimensionSize = 1.0;
        app.DimensionGap = 1.0;
        app.DimensionOverShoot = 0.5;
        app.DimensionArrowhead = 1;
        app.Text2DSize = 16.0;
        app.Text2DType = 0;
        app.ArrowSize = 1.0;
        app.AnglesClockwise = 0;
        app.CurrentSecondAttribute = 0.0f;
        doc.SetUnitsFactor(1.0);
    }
    void TearDown() override
    {
        app.DimensionOrientation = m_kept.DimensionOrientation;
        app.DimensionType = m_kept.DimensionType;
        app.DimensionTextReversed = m_kept.DimensionTextReversed;
        app.DimensionTextPosition = m_kept.DimensionTextPosition;
        app.DimensionSize = m_kept.DimensionSize;
        app.DimensionGap = m_kept.DimensionGap;
        app.DimensionOverShoot = m_kept.DimensionOverShoot;
        app.DimensionArrowhead = m_kept.DimensionArrowhead;
        app.Text2DSize = m_kept.Text2DSize;
        app.Text2DType = m_kept.Text2DType;
        // Text2DText, TextDeviceMode, CurrentColor and PickInViewPlane get no fixed value in this
        // SetUp; they are restored because a test body may change them.
        app.Text2DText = m_kept.Text2DText;
        app.TextDeviceMode = m_kept.TextDeviceMode;
        app.ArrowSize = m_kept.ArrowSize;
        app.AnglesClockwise = m_kept.AnglesClockwise;
        app.CurrentSecondAttribute = m_kept.CurrentSecondAttribute;
        app.CurrentColor = m_kept.CurrentColor;
        app.PickInViewPlane = m_kept.PickInViewPlane;
        app.TextFont() = m_font;
        GetFontService().ClearRegisteredFonts();
        EditTest::TearDown();
    }
    // A point command run as the dispatcher runs it from its level.
    int RunPoints(uint16_t id, std::vector<PointRecord> points)
    {
        Start(id, StartNoPane);
        // An empty list is allowed and runs the command with no entered point.
        for (const PointRecord& p : points)
            doc.AddLevelPoint(p);
        // The result is taken before EndCommand drops the level, since the command reads its
        // points from there.
        const int result = ExecutePointCommand(id, doc);
        EndCommand(0, EndDropLevel, 0, doc);
        return result;
    }
    EntityRecord GetEntityRecord(int32_t e) const
    {
        EntityRecord record;
        doc.GetEntity(e, record);
        return record;
    }
    static double Distance(const PointRecord& a, const PointRecord& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                         (a.z - b.z) * (a.z - b.z));
    }

    CTarvApp& app = GetTarvApp();

private:
    // A setting that a test may change needs a member here, a line in operator= and a line in
    // TearDown; with one of them left out, its value leaks into later tests.
    struct Kept {
        std::int16_t DimensionOrientation, DimensionType, DimensionTextReversed,
            DimensionTextPosition, DimensionArrowhead, Text2DType, TextDeviceMode, AnglesClockwise,
            PickInViewPlane;
        double DimensionSize, DimensionGap, DimensionOverShoot, Text2DSize, ArrowSize;
        float CurrentSecondAttribute;
        ColorRef CurrentColor;
        std::string Text2DText;
        Kept& operator=(const CTarvApp& a)
        {
            DimensionOrientation = a.DimensionOrientation;
            DimensionType = a.DimensionType;
            DimensionTextReversed = a.DimensionTextReversed;
            DimensionTextPosition = a.DimensionTextPosition;
            DimensionArrowhead = a.DimensionArrowhead;
            Text2DType = a.Text2DType;
            TextDeviceMode = a.TextDeviceMode;
            AnglesClockwise = a.AnglesClockwise;
            PickInViewPlane = a.PickInViewPlane;
            DimensionSize = a.DimensionSize;
            DimensionGap = a.DimensionGap;
            DimensionOverShoot = a.DimensionOverShoot;
            Text2DSize = a.Text2DSize;
            ArrowSize = a.ArrowSize;
            CurrentSecondAttribute = a.CurrentSecondAttribute;
            CurrentColor = a.CurrentColor;
            Text2DText = a.Text2DText;
            return *this;
        }
    } m_kept{};
    LogFont m_font;
};
