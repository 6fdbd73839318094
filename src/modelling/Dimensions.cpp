// The dimension dispatcher: prepares the text object for a linear or angular dimension, and
// the strokes a 2-D file takes of a dimension.
#include "modelling/Dimensions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/Arrows.h"
#include "display/CTvText.h"
#include "display/Conics.h"
#include "display/Polyline3D.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "modelling/DimensionParts.h"
#include "modelling/DimensionTexts.h"
#include "platform/WindowPorts.h"

namespace dimension {

// Both conditions matter: with the setting on but the add flag off, a dimension is merely drawn
// and nothing reaches the store.
bool PlainParts(const CTvText& text)
{
    return GetTarvApp().DimensionType != 0 && text.GetAddFlag() != 0;
}

void DrawOnly(DeviceContext* dc, CTvText& text, int type, const PointRecord* points, int count,
              int arrowStyle)
{
    CTarvView* view = text.GetView();
    // Parts with a coordinate that is not finite are skipped here as well, since layouts may call
    // this directly and not through Part.
    if (!text.GetDrawFlag() || !dc || !view || !AllFinite(points, count))
        return;
    switch (type) {
    case 16:
        DrawArcEntity(*dc, *view, points, count);
        break;
    case 24:
        DrawArrowEntity(*dc, *view, points, count, arrowStyle);
        break;
    default:
        DrawPolyline3D(*dc, *view, points, count);
        break;
    }
}

bool Part(DeviceContext* dc, CTvText& text, int type, const PointRecord* points, int count,
          int arrowStyle)
{
    // Counts as success because false is reserved for a refusal by the store.
    if (!AllFinite(points, count))
        return true; // a part out of all range is left out, not stored
    DrawOnly(dc, text, type, points, count, arrowStyle);
    CTarvDoc* doc = text.GetDocument();
    if (!PlainParts(text) || !doc)
        return true;
    // Starting from the text object's record gives the part the same attributes, including the
    // group number DrawDimension put there.
    EntityRecord part = text.Record();
    part.state = 0; // a marked dimension's parts are plain entities, not a selection
    part.type = static_cast<uint16_t>(type);
    part.arrowStyle = static_cast<int8_t>(type == 24 ? arrowStyle : 0);
    // The part carries no text, so it must not keep the string reference of the copied record.
    part.stringId = 0;
    PointRecord copy[8];
    // The local copy holds eight points, which is also the limit of what is stored for one part.
    const int n = std::min(count, 8);
    for (int i = 0; i < n; ++i) {
        copy[i] = points[i];
        copy[i].w = 1.0;
    }
    return doc->AddEntityRecord(part, std::string_view(), copy, n, 0) != 0;
}

bool ValueText(DeviceContext* dc, CTvText& text, PointRecord* box, ColorRef pen)
{
    if (!AllFinite(box, 3))
        return true;
    const int kept = text.GetAddFlag();
    // Outside plain-part mode the value text belongs to the dimension entity, so adding is
    // switched off while it is drawn.
    if (!PlainParts(text))
        text.SetAddFlag(0);
    const int justification = text.Dimension().justification;
    int n = 3;
    const int drawn = text.DrawStrokeText(dc, box, n, justification, CTvText::kFitBaseline);
    // A result of 0 from the stroke text leads to the glyph outlines instead; -1 is reported to
    // the caller as a failure.
    if (drawn == 0)
        text.DrawGlyphOutlines(dc, box, n, pen, justification);
    // Restored because StoreDimensionEntity tests the same flag and would otherwise add nothing.
    text.SetAddFlag(kept);
    return drawn != -1;
}

bool StoreDimensionEntity(int type, PointRecord* points, int count, CTvText& text)
{
    CTarvApp& app = GetTarvApp();
    CTarvDoc* doc = text.GetDocument();
    // Returns true when there is nothing to add, so a dimension that is only drawn, or stored as
    // parts, does not look refused.
    if (!text.GetAddFlag() || app.DimensionType || !doc)
        return true;
    // The order is fixed: building the code replaces the text, and the attributes are then
    // appended behind it. The record is copied only after both.
    BuildDimensionStyleCode(type, text);
    text.AppendTextAttributes();
    EntityRecord record = text.Record();
    record.type = static_cast<uint16_t>(type);
    record.pointCount = static_cast<uint8_t>(count);
    record.lineWidth = 1.0f;
    // DrawDimension reads this field back as the height factor for the arrow size, so it is kept
    // above zero.
    record.attribute2 = app.CurrentSecondAttribute > 0.0f ? app.CurrentSecondAttribute : 1.0f;
    record.arrowStyle = static_cast<int8_t>(text.GetAlignment());
    for (int i = 0; i < count; ++i)
        points[i].w = 1.0;
    return doc->AddEntityRecord(record, text.GetFullText(), points, count, 0) != 0;
}

} // namespace dimension

// Runs in a fixed order: flags and group, a working copy of the points, device context and pen,
// then the style, and last the layout for the type. The text object carries the state between
// these steps, and its record tells a stored dimension (type above 0) from a new one.
int DrawDimension(DeviceContext* dc, int type, PointRecord* points, int& count, int flags,
                  int orientation, CTvText& text, int* groupTaken)
{
    // Cleared before the first return so that a refused call also reports no group.
    if (groupTaken)
        *groupTaken = 0;
    if ((type != 74 && type != 75) || !points || (type == 74 && count < 3) || count < 2)
        return kDimensionIncomplete;
    CTarvApp& app = GetTarvApp();
    CTarvDoc* doc = text.GetDocument();
    CTarvView* view = text.GetView();
    // The flags must be set before the add flag is tested below.
    text.SetFlags(flags);
    text.PrepareForDimension();
    text.Dimension().orientation = static_cast<std::uint8_t>(orientation);
    EntityRecord& record = text.Record();
    if (app.DimensionType && text.GetAddFlag())
        record.state = 0; // the value text comes from this record: no mark on the parts
    if (app.DimensionType && text.GetAddFlag() && record.group == 0 && doc) {
        // All parts of one dimension form one group.
        const int group = doc->NewGroupId();
        doc->UseGroupId(group);
        record.group = static_cast<uint16_t>(group);
        if (groupTaken)
            *groupTaken = group;
    }

    // The completed points live here; the caller's list may be no longer than the entity.
    PointRecord work[kDimensionPointRoom];
    // The layouts change both the points and the count, so they work on this copy, cut to the room
    // available.
    int n = std::min(count, kDimensionPointRoom);
    std::copy_n(points, n, work);

    const bool hasRecord = record.type > 0;
    const ColorRef pen = hasRecord ? ColorRef(record.color) : app.RubberBandColor;
    double heightFactor = hasRecord ? double(record.attribute2) : 1.0;
    // An empty text makes LoadDimensionStyle take the settings for a new dimension.
    if (!hasRecord)
        text.SetText(std::string_view());

    DeviceContext* windowDC = nullptr;
    if (!dc && view) {
        windowDC = view->GetScreenDC();
        dc = windowDC;
    }
    DCPen previousPen;
    const bool ownPen = !hasRecord && dc;
    if (ownPen)
        previousPen = dc->SelectPen(DCPen{PenStyle::Solid, 1, pen});

    text.CreateTextFont(CTvText::kFontHeight);
    // Passes the caller's count, not the limited n, because the style is read from the entity's
    // stored points, counted back from its end.
    LoadDimensionStyle(dc, type, count, hasRecord ? record.firstPoint : -1, heightFactor, text);
    // The style may have taken its height from the stored points, so the text object has to follow
    // before the layout.
    text.SetHeight(text.Dimension().textHeight);
    const int noRecord = hasRecord ? 0 : 1;
    const int result = type == 74 ? BuildOrDrawAngularDimension(dc, work, n, pen, noRecord, text)
                                  : BuildOrDrawLinearDimension(dc, work, n, pen, noRecord, text);
    // The context gets its previous pen back, since it may belong to the caller.
    if (ownPen)
        dc->SelectPen(previousPen);
    if (windowDC && text.GetDrawFlag() && view->GetWindow())
        view->GetWindow()->ScreenChanged();
    return result;
}

// Sends the stored dimension through DrawDimension with the create flag, so its parts become
// entities of one group, whose number is returned. An entity of another type gives 0.
int AddTextStrokes(CTarvDoc& doc, CTarvView& view, std::int32_t entity)
{
    if (entity < 0 || entity >= doc.GetEntityCount())
        return 0;
    EntityRecord record;
    std::vector<PointRecord> points;
    char buffer[CTvText::kDrawBufferSize] = {};
    // One byte less than the buffer, which leaves room for the terminator set below.
    int length = CTvText::kDrawBufferSize - 1;
    doc.GetEntityWithPoints(entity, record, points, buffer, &length);
    if ((record.type != 74 && record.type != 75) || points.empty())
        return 0;
    buffer[CTvText::kDrawBufferSize - 1] = '\0';
    const std::string text(buffer, strnlen(buffer, CTvText::kDrawBufferSize - 1));
    CTarvApp& app = GetTarvApp();
    // These settings are shared by the whole application, so they are kept here and put back once
    // the strokes are added.
    const std::int16_t keptLines = app.Text2DType;
    const std::int16_t keptParts = app.DimensionType;
    // Both text modes on: the value text comes as glyph lines, the rest as plain parts.
    app.Text2DType = 1;
    app.DimensionType = 1;
    int group = 0;
    {
        CTvText strokes(&doc, &view, text, &record);
        // Limits the count to the points actually delivered, in case the record names more.
        int n = std::min<int>(record.pointCount, int(points.size()));
        const int orientation = record.type == 75 ? app.DimensionOrientation : 4;
        DrawDimension(nullptr, record.type, points.data(), n, CTvText::kCreate, orientation,
                      strokes, &group);
    }
    app.Text2DType = keptLines;
    app.DimensionType = keptParts;
    return group;
}
