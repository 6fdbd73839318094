// The builders of texts, attributes, dimensions and arrows: a template record handed to the
// text object or the dimension code, or an arrow's points with its head added.
#include "modelling/CTarvCmdSave.h"

#include <algorithm>
#include <vector>

#include "commands/Snaps.h"
#include "display/CTvText.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "modelling/Dimensions.h"

// Turns the current settings of application and document into new text, attribute, dimension and
// arrow entities. One template record carries colour, layer, material and the like; texts and
// dimensions pass it to a CTvText, arrows add it to the document with their own points. A
// dimension also scales the shared Text2DSize while it draws and marks the store first, so that a
// refusal can be rolled back.
EntityRecord CTarvCmdSave::TextTemplate(uint16_t type, int count, int style) const
{
    const CTarvApp& app = GetTarvApp();
    EntityRecord record;
    record.color = app.CurrentColor;
    record.lineWidth = app.CurrentLineWidth;
    record.attribute2 = app.CurrentSecondAttribute;
    record.type = type;
    record.layer = m_document->GetCurrentLayer();
    record.material = m_document->GetCurrentMaterial();
    // The count has to fit one byte: 300 is stored as 255 and -1 as 0.
    record.pointCount = static_cast<uint8_t>(std::clamp(count, 0, 255));
    record.arrowStyle = static_cast<int8_t>(style);
    record.smooth = 0; // texts, dimensions and arrows are never smoothed
    return record;
}

int CTarvCmdSave::BuildText(int attribute, std::string text, int count, PointRecord* points)
{
    const CTarvApp& app = GetTarvApp();
    const int n0 = attribute ? 1 : count;
    const EntityRecord record = TextTemplate(attribute ? 15 : 3, n0, app.Text2DJustification);
    CTvText layout(m_document, m_view, text, &record);
    // At most four points are drawn: a count of 6 passes 4, a negative one passes 0.
    int n = std::clamp(count, 0, 4);
    layout.DrawText(nullptr, points, n, CTvText::kCreate, attribute ? 1 : app.TextDeviceMode);
    return 1;
}

int CTarvCmdSave::BuildDimension(uint16_t id, PointRecord* points, int count)
{
    CTarvApp& app = GetTarvApp();
    const int type = id == 10120 ? 75 : 74;
    const EntityRecord record = TextTemplate(uint16_t(type), count, app.Text2DJustification);
    const double keptSize = app.Text2DSize;
    // DrawDimension works with the scaled size: 2 with a DimensionSize of 1.5 gives 3. The setting
    // is shared, so it is put back before the first return.
    app.Text2DSize = keptSize * app.DimensionSize;
    const StoreMark mark = MarkStore(*m_document);
    int group = 0;
    int result = kDimensionIncomplete;
    {
        CTvText text(m_document, m_view, std::string_view(), &record);
        int n = count;
        result = DrawDimension(nullptr, type, points, n, CTvText::kCreate, app.DimensionOrientation,
                               text, &group);
    }
    app.Text2DSize = keptSize;
    if (result == kDimensionDone)
        return 1;
    // Nothing half-built stays: the parts, their texts and the group number go back.
    const bool refused = result == kDimensionRefused;
    // An incomplete dimension returns 1 like a finished one; a refusal alone restores the store
    // and returns 0.
    if (refused)
        RestoreStore(*m_document, mark);
    // The group number is freed only if no entity was added and none of the existing ones carries
    // it.
    if (group != 0 && m_document->GetEntityCount() == mark.entities) {
        bool held = false;
        for (int32_t i = 0; i < mark.entities && !held; ++i)
            held = m_document->GetEntityGroup(i) == group;
        if (!held)
            m_document->FreeGroupId(group, 0);
    }
    return refused ? 0 : 1;
}

int CTarvCmdSave::BuildArrow(uint16_t id, const PointRecord* points, int count)
{
    (void)id;
    const CTarvApp& app = GetTarvApp();
    // Two head points are appended below, so they count against the limit here.
    if (count < 1 || count + 2 > kMaxEntityPoints)
        return 0;
    std::vector<PointRecord> arrow(points, points + count);
    PointRecord tip = arrow.back();
    arrow.push_back(tip);
    // The head runs along +x: with a text size of 2 and an ArrowSize of 3, a last point at x = 10
    // is followed by x = 10 and x = 16.
    tip.x += app.Text2DSize * app.ArrowSize;
    arrow.push_back(tip);
    const EntityRecord record = TextTemplate(24, count, app.DimensionArrowhead);
    return m_document->AddEntityRecord(record, std::string_view(), arrow.data(), int(arrow.size()),
                                       0);
}
