// The shading commands: the Shading table by id, sections from two points, the document's
// handlers and their update rules.
#include "ShadeFixture.h"

#include "commands/Dispatch.h"
#include "display/ShadeCommands.h"
#include "platform/CommandRouting.h"

namespace {

class ShadeCommandsTest : public ShadeFixture {};

TEST_F(ShadeCommandsTest, TableRowsByIdUnderTheShadingKind)
{
    for (std::uint16_t id : {10013, 10014, 10296, 10297}) {
        const CommandDispatchRow* row = FindCommandDispatchRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->kind, CommandWorkerKind::Shading) << id;
        bool listed = false;
        for (const ShadingCommandRow& r : GetShadingCommandTable())
            listed = listed || r.id == id;
        EXPECT_TRUE(listed) << id;
    }
    AddPlane({SP(-20, -20), SP(20, -20), SP(20, 20), SP(-20, 20)}, 0x020000FF);
    EXPECT_EQ(RunShadingCommand(doc, 10373, 0, nullptr, 0), 0); // an id without a row
}

TEST_F(ShadeCommandsTest, SectionFromTwoPoints)
{
    AddPlane({SP(-40, -30), SP(40, -30), SP(40, 30), SP(-40, 30)}, 0x020000FF);
    view.GetScreenDC()->FillRect(DCRect{0, 0, width, height}, DCBrush{false, 0x00FF00});
    doc.SetRunningCommand(10296);
    doc.shadingQuality = 0;
    PointRecord corners[2] = {SP(-10, -10), SP(10, 10)};
    EXPECT_EQ(RunShadingCommand(doc, 10296, 0, corners, 2), 1);
    EXPECT_NE(Pixel(48, 36), 0x00FF00u); // inside the section: shaded
    EXPECT_NE(Pixel(48, 36), 0xFFFFFFu);
    EXPECT_EQ(Pixel(10, 10), 0x00FF00u); // outside it: untouched
    // With fewer points the whole view is shaded.
    EXPECT_EQ(RunShadingCommand(doc, 10296, 0, corners, 1), 1);
    EXPECT_NE(Pixel(10, 10), 0x00FF00u);
}

TEST_F(ShadeCommandsTest, OnlyTextsAndDimensionsGoOverThePicture)
{
    AddPlane({SP(-40, -30), SP(40, -30), SP(40, 30), SP(-40, 30)}, 0x0200FF00);
    const PointRecord line[2] = {SP(-30, 0), SP(30, 0)};
    doc.AddEntityWithPoints(1, line, 2, {});
    doc.SetEntityColor(1, 0x02000000);
    for (int texts : {0, 1}) {
        GetTarvApp().ShadeShowTexts = std::int16_t(texts);
        doc.SetRunningCommand(10014);
        doc.shadingQuality = 0;
        EXPECT_EQ(RunShadingCommand(doc, 10014, 0, nullptr, 0), 1);
        EXPECT_EQ(doc.GetRunningCommand(), 10014); // put back after the texts
        EXPECT_NE(Pixel(48, 36), 0u);              // the line is not drawn over the picture
        EXPECT_EQ(Pixel(48, 36), Pixel(48, 30));
    }
    GetTarvApp().ShadeShowTexts = 1;
}

TEST_F(ShadeCommandsTest, HandlersAndUpdateRules)
{
    for (std::uint16_t id : {10013, 10014, 10296, 10297, 10299, 10105})
        EXPECT_TRUE(doc.HasCommandHandler(id)) << id;
    CCmdUI shade;
    shade.id = 10013;
    EXPECT_TRUE(doc.OnUpdateCmdMsg(shade));
    EXPECT_FALSE(shade.enabled); // no entity yet
    AddPlane({SP(0, 0), SP(5, 0), SP(5, 5)}, 0x020000FF);
    CCmdUI quick;
    quick.id = 10014;
    doc.OnUpdateCmdMsg(quick);
    EXPECT_TRUE(quick.enabled);

    doc.uniformPalette = 1;
    CCmdUI palette;
    palette.id = 10105;
    doc.OnUpdateCmdMsg(palette);
    EXPECT_TRUE(palette.checked);
    doc.OnUniformPalette();
    EXPECT_EQ(doc.uniformPalette, 0);
    CCmdUI off;
    off.id = 10105;
    doc.OnUpdateCmdMsg(off);
    EXPECT_FALSE(off.checked);
    doc.OnUniformPalette();
    EXPECT_EQ(doc.uniformPalette, 1);
    EXPECT_EQ(doc.GetPalette().size(), 256u);

    // The section commands only start: they wait for their corners.
    doc.OnShadeSec();
    EXPECT_EQ(doc.GetRunningCommand(), 10297);
    EXPECT_EQ(doc.shadingQuality, 1);
    doc.OnQShadeSec();
    EXPECT_EQ(doc.GetRunningCommand(), 10296);
    EXPECT_EQ(doc.shadingQuality, 0);
}

} // namespace
