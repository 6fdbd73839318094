// Text layout in its plane or on the screen, glyph outlines, device text and text entities.
#include "display/CTvText.h"

#include "display/Arrows.h"
#include "display/FontSuffix.h"
#include "display/Polyline3D.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/Kernel.h"
#include "geometry/Polygon.h"

#include <algorithm>
#include <cmath>

namespace {

// Both the space the constructor reserves in m_polyline and the length at which DrawGlyphOutlines
// sends out a long run of straight lines in parts.
constexpr int kPolylineRoom = 1000;
constexpr int kSplineSteps = 10; // 11 points per quadratic piece

double Distance3D(const PointRecord& a, const PointRecord& b)
{
    double dx = 0, dy = 0, dz = 0, length = 0;
    DeltaPoints3D(a, b, &dx, &dy, &dz, &length);
    return length;
}

double Distance2D(const PointRecord& a, const PointRecord& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

// Shifts a point and keeps its w, so a corner derived from another corner carries the same weight.
PointRecord Offset(const PointRecord& p, double dx, double dy, double dz = 0.0)
{
    return PointRecord{p.x + dx, p.y + dy, p.z + dz, p.w};
}

// Gives the part of the text that is shown. Without a mark, find returns npos and min turns that
// into the whole length. The second cut leaves at most kDrawBufferSize - 1 bytes, one fewer than
// the buffer size.
std::string CutAtMark(std::string_view text)
{
    std::string_view visible = text.substr(0, std::min(text.find(kFontSuffixMark), text.size()));
    return std::string(visible.substr(0, std::size_t(CTvText::kDrawBufferSize - 1)));
}

} // namespace

bool CTvText::TextDisplayOn() const
{
    // Every new drawing shows its texts; a text without a drawing shows too.
    return m_doc == nullptr || m_doc->textDrawingOption != 0;
}

// The fraction counts in 65536ths and is added to the whole part, also for negative values: value
// 3 with fract 32768 gives 3.5, value -2 with fract 16384 gives -1.75.
void PointFxToDoubles(double* x, double* y, FixedPoint16 fx, FixedPoint16 fy)
{
    *x = double(fx.value) + double(fx.fract) / 65536.0;
    *y = double(fy.value) + double(fy.fract) / 65536.0;
}

// ---- construction ----

CTvText::CTvText(CTarvDoc* doc, CTarvView* view, std::string_view text,
                 const EntityRecord* record)
    : m_view(view), m_doc(doc), m_fullText(text)
{
    CTarvApp& app = GetTarvApp();
    m_drawText = CutAtMark(text);
    // Type 0 stands for a text that has no entity: DrawStrokeText then stores no text record, and
    // the alignment below comes from the application settings.
    if (record)
        m_record = *record;
    else
        m_record.type = 0;
    // Height and angle are starting values only; a measurement suffix in the text replaces them in
    // CreateTextFont.
    m_height = app.Text2DSize;
    m_angle = app.Text2DAngle;
    const LogFont& current = app.TextFont();
    m_faceName = current.faceName.substr(0, std::size_t(kLogFontFaceMax));
    m_bold = current.weight > 400 ? 1 : 0;
    m_italic = current.italic ? 1 : 0;
    // An entity carries its justification in arrowStyle. StoreText writes 0 there, because the
    // corners it stores already include the shift.
    m_alignment = (record && record->type != 0) ? record->arrowStyle : app.Text2DJustification;
    m_textsAsLines = app.Text2DType;
    m_dimensionSetting = app.DimensionType;
    m_polyline.reserve(kPolylineRoom);
}

CTvText::~CTvText() = default;

void CTvText::SetFlags(int flags)
{
    m_addFlag = (flags & kCreate) ? 1 : 0;
    m_drawFlag = (flags & kDraw) ? 1 : 0;
}

// The bold and italic flags override whatever weight and slant m_logFont holds, so weight becomes
// exactly 700 or 400. The face of m_logFont wins; m_faceName only fills in when that is empty.
LogFont CTvText::ObjectFont() const
{
    LogFont font = m_logFont;
    font.weight = m_bold ? 700 : 400;
    font.italic = m_italic ? 1 : 0;
    if (font.faceName.empty())
        font.faceName = m_faceName;
    return font;
}

// Opens the font on first use and remembers the attempt, so a font that cannot be opened is not
// tried again on each call. Code that changes the font's description must reset both m_outlineFont
// and m_outlineFontTried, as LayoutScreenText does, or the old font stays in use. The result can
// be null.
OutlineFont* CTvText::GetOutlineFont()
{
    if (!m_outlineFontTried) {
        m_outlineFontTried = true;
        m_outlineFont = GetFontService().CreateFont(ObjectFont());
    }
    return m_outlineFont.get();
}

// ---- dimensions ----

void CTvText::SetText(std::string_view text)
{
    m_fullText.assign(text);
    m_drawText = CutAtMark(text);
}

// Puts the text flat and upright, as stroke text without bold or italic, whatever the application
// settings gave the constructor. The entry height is what a measurement suffix would later record.
void CTvText::PrepareForDimension()
{
    m_dirCos = m_dirCos2 = 1.0;
    m_dirSin = m_dirSin2 = 0.0;
    m_deviceText = 0;
    m_angle = 0.0;
    m_bold = 0;
    m_italic = 0;
    m_entryHeight = m_height;
}

// Scales the measured width to the text's own height. With a measure of 120 by 20 and m_height 5
// the length is 30. The division holds because MeasureString leaves height above zero on each of
// its paths.
double CTvText::MeasureTextLength(DeviceContext* dc)
{
    double width = 0.0, height = 0.0;
    MeasureString(dc, width, height);
    return width * m_height / height;
}

// ---- font and suffixes ----

int CTvText::CreateTextFont(int height)
{
    // Works on a copy: a suffix added here only feeds the parse below and does not reach
    // m_fullText, which gets its suffix in AppendTextAttributes.
    std::string text = m_fullText;
    if (FindFontSuffix(text) == std::string::npos)
        text += FormatFontSuffix(m_bold ? 700 : 400, m_italic, 0, 34, m_faceName);
    m_drawText = CutAtMark(text);

    FontSuffixFields fields;
    ParseFontSuffixFields(text, fields);
    // A measurement in the text wins over the device mode DrawText was called with and over the
    // application's height and angle. The values come in the order height, width scale, angle in
    // degrees, and a short list replaces only the leading ones.
    if (fields.hasMeasurement) {
        m_deviceText = static_cast<std::int16_t>(fields.deviceDigit);
        if (fields.valueCount > 0)
            m_height = fields.values[0];
        if (fields.valueCount > 1)
            m_widthScale = fields.values[1];
        if (fields.valueCount > 2)
            m_angle = fields.values[2] * 3.1415926535898 / 180.0;
    }

    // The face is first opened plain, at weight 400, to learn whether it exists; 0 tells DrawText
    // to lay out and draw nothing. Weight, slant and the other fields are taken over only after
    // that succeeded.
    LogFont font;
    font.height = height;
    font.weight = 400;
    font.faceName = fields.hasFace ? fields.face : m_faceName;
    m_outlineFont = GetFontService().CreateFont(font);
    m_outlineFontTried = true;
    if (!m_outlineFont)
        return 0;
    m_logFont = font;
    m_logFont.height = height;

    if (fields.hasWeight)
        m_logFont.weight = fields.weight;
    if (fields.hasItalic)
        m_logFont.italic = std::uint8_t(fields.italic);
    if (fields.hasCharSet)
        m_logFont.charSet = std::uint8_t(fields.charSet);
    if (fields.hasPitchAndFamily)
        m_logFont.pitchAndFamily = std::uint8_t(fields.pitchAndFamily);
    if (fields.hasFace) {
        m_logFont.faceName = fields.face;
        m_faceName = fields.face;
    }
    // Only a weight of exactly 700 counts as bold here, unlike the constructor, which takes
    // anything above 400. A suffix with weight 600 therefore leads ObjectFont to build a font of
    // weight 400.
    m_bold = m_logFont.weight == 700 ? 1 : 0;
    m_italic = m_logFont.italic ? 1 : 0;
    // A bold or italic description opens its own face.
    if (m_bold || m_italic) {
        m_outlineFont.reset();
        m_outlineFontTried = false;
    }
    return 1;
}

// Makes m_fullText carry its own font description, so that a stored text can be laid out again by
// CreateTextFont without the settings of the moment. The angle is written in degrees and turned
// back into radians there with the same value of pi.
void CTvText::AppendTextAttributes()
{
    const double angleDegrees = m_angle * 180.0 / 3.1415926535898;
    const std::size_t mark = FindFontSuffix(m_fullText);
    if (mark != std::string::npos) {
        // A second mark after the font suffix is taken as a measurement that is already there, so
        // repeated calls do not pile up suffixes.
        if (m_deviceText && m_fullText.find(kFontSuffixMark, mark + 1) == std::string::npos)
            m_fullText += FormatMeasurementSuffix(m_entryHeight, m_widthScale, angleDegrees);
        return;
    }
    if (m_fullText.empty())
        return;
    // Reached only when the text has no suffix yet. It replaces m_logFont as a side effect, and
    // ObjectFont builds on that afterwards; the face written is still m_faceName.
    m_logFont = GetTarvApp().TextFont();
    m_fullText += FormatFontSuffix(m_logFont.weight, m_logFont.italic, m_logFont.charSet,
                                   m_logFont.pitchAndFamily, m_faceName);
    if (m_deviceText)
        m_fullText += FormatMeasurementSuffix(m_entryHeight, m_widthScale, angleDegrees);
}

// ---- drawing entry points ----

void CTvText::DrawText(DeviceContext* dc, PointRecord* points, int& count, int flags,
                       int deviceMode)
{
    // An empty text or no point leaves points and count untouched. Otherwise points needs room for
    // five entries even when count is 1, because the layout fills in four corners and may add the
    // closing one.
    if (m_drawText.empty() || count < 1)
        return;
    SetFlags(flags);
    m_deviceText = static_cast<std::int16_t>(deviceMode);
    // Zero means natural width. It is set before CreateTextFont, which may put the scale of a
    // measurement suffix in its place.
    m_widthScale = 0.0;
    m_dirCos = 1.0;
    m_dirSin = 0.0;
    m_dirCos2 = 1.0;
    m_dirSin2 = 0.0;
    const ColorRef color =
        m_record.type != 0 ? ColorRef(m_record.color) : GetTarvApp().RubberBandColor;

    // A text turned into lines gets a group number once, before the first line is stored, because
    // EmitPolyline copies m_record into each line. A group the record already has is kept.
    if (m_textsAsLines && m_addFlag && m_record.group == 0 && m_doc) {
        // All lines of the text form one group.
        int group = m_doc->NewGroupId();
        m_doc->UseGroupId(group);
        m_record.group = static_cast<uint16_t>(group);
    }

    DeviceContext* windowDC = nullptr;
    if (!dc && m_view) {
        // Drawn straight onto the view's screen, which is shown again afterwards.
        windowDC = m_view->GetScreenDC();
        dc = windowDC;
    }
    // The font step comes first because it can change height, angle, width scale and even the
    // choice between device and stroke text, all of which the branches below depend on.
    if (CreateTextFont(kFontHeight)) {
        // Taken after the suffix was read, so a measurement suffix written later records the
        // height the text asked for, not the one its box was stretched to.
        m_entryHeight = m_height;
        if (m_deviceText) {
            // An attribute's box is stored here from its insertion point. Clearing the add flag,
            // even if storing failed, keeps LayoutScreenText from storing a second box.
            if (m_addFlag && m_record.type == 15) {
                StoreAttributeBox(points[0]);
                m_addFlag = 0;
            }
            // Both layout methods return 0 when the characters are still to be drawn; any other
            // value means the work is finished or has failed.
            if (LayoutScreenText(dc, points, count, m_alignment, 0) == 0)
                DrawScreenText(dc, points, count, color, m_alignment);
        } else if (DrawStrokeText(dc, points, count, m_alignment, 0) == 0) {
            DrawGlyphOutlines(dc, points, count, color, m_alignment);
        }
        count = 4;
    }
    if (windowDC && m_view->GetWindow())
        m_view->GetWindow()->ScreenChanged();
}

namespace {

// Draws from up to four corners in coordinate arrays; afterwards they hold the four corners.
template <typename Coordinate>
void DrawTextArrays(CTvText& text, DeviceContext* dc, Coordinate* x, Coordinate* y, Coordinate* z,
                    int& count, int flags, int deviceMode)
{
    // Four corners and one more entry for the closing point that PutOutlineOrder writes.
    PointRecord points[5];
    const int given = std::clamp(count, 0, 4);
    for (int i = 0; i < given; ++i)
        points[i] = PointRecord{x[i], y[i], z[i], 1.0};
    int n = given;
    text.DrawText(dc, points, n, flags, deviceMode);
    // A count of 4 means the layout ran, or that four points were given and came back as they
    // were. The coordinate arrays must have room for four values even when the caller passed one
    // point.
    if (n == 4 && given >= 1) {
        for (int i = 0; i < 4; ++i) {
            x[i] = Coordinate(points[i].x);
            y[i] = Coordinate(points[i].y);
            z[i] = Coordinate(points[i].z);
        }
    }
    count = n;
}

} // namespace

void CTvText::DrawTextXYZ(DeviceContext* dc, double* x, double* y, double* z, int& count,
                          int flags, int deviceMode)
{
    DrawTextArrays(*this, dc, x, y, z, count, flags, deviceMode);
}

void CTvText::DrawTextXYZF(DeviceContext* dc, float* x, float* y, float* z, int& count,
                           int flags, int deviceMode)
{
    DrawTextArrays(*this, dc, x, y, z, count, flags, deviceMode);
}

// ---- box layout ----

void CTvText::MeasureString(DeviceContext* dc, double& width, double& height)
{
    // Measures the visible text in the units of the surface, or of the outline font when the
    // surface gives nothing. Width and height are above zero on return, which callers rely on when
    // they divide by them.
    width = 0.0;
    height = 0.0;
    if (dc) {
        LogFont font = ObjectFont();
        DCFont previous = dc->SelectFont(DCFontFromLogFont(font));
        DCSize size = dc->GetTextExtent(m_drawText);
        dc->SelectFont(previous);
        width = size.cx;
        height = size.cy;
        if (width <= 0.0 || height <= 0.0) {
            // A surface that cannot measure text: the outline font measures it.
            if (OutlineFont* outline = GetOutlineFont()) {
                size = outline->GetTextExtent(m_drawText);
                width = size.cx;
                height = size.cy;
            }
        }
    }
    // Without a measure (or a zero one, which the scale would divide by) every character
    // counts 20 units.
    if (width <= 0.0 || height <= 0.0) {
        width = 20.0 * double(m_drawText.size());
        height = 20.0;
    }
    // Only an empty text still has width 0 here, since 20 times no characters is 0.
    if (width <= 0.0)
        width = 20.0;
}

// The way back from the plane the last layout put in m_rotation; it undoes RotatePointsToPlane, so
// it must not be applied to points already in world coordinates.
void CTvText::ToWorld(PointRecord* points, int count) const
{
    RotatePointsFromPlane(points, count, m_rotation, 1, 0.0);
}

// Rearranges a box in place from layout order, which is lower left, lower right, upper left, upper
// right, and writes a fifth point to close it.
void CTvText::PutOutlineOrder(PointRecord* points)
{
    // Lower left, upper left, upper right, lower right, lower left.
    PointRecord ll = points[0], lr = points[1], ul = points[2], ur = points[3];
    points[0] = ll;
    points[1] = ul;
    points[2] = ur;
    points[3] = lr;
    points[4] = ll;
}

// Stores the four corners, given in world coordinates, with the text and its suffixes. False means
// there is no document or the record was refused. Success clears the add flag, so later steps of
// the same call do not store the text again.
bool CTvText::StoreText(const PointRecord* corners, uint16_t type)
{
    if (!m_doc)
        return false;
    m_record.type = type;
    // The corners already lie where the alignment put them. With the old value kept, a text built
    // from this record would be shifted a second time.
    m_record.arrowStyle = 0;
    // Must come before the record is added, since the stored string is the one that carries the
    // font and the measurements.
    AppendTextAttributes();
    PointRecord box[4] = {corners[0], corners[1], corners[2], corners[3]};
    for (PointRecord& p : box)
        p.w = 1.0;
    if (!m_doc->AddEntityRecord(m_record, m_fullText, box, 4, 0))
        return false;
    m_addFlag = 0;
    return true;
}

// An attribute is shown at screen size, but its box is laid out like a text's at its insertion
// point (height, angle and justification of the text settings, measured as a text built
// without a surface), so it lies where it was placed whatever view, if any, is open.
bool CTvText::StoreAttributeBox(const PointRecord& at)
{
    double W = 0.0, H = 0.0;
    MeasureString(nullptr, W, H);
    const double width = W * m_height / H;
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    const double share = m_alignment == 1 ? 0.5 : m_alignment == 2 ? 1.0 : 0.0;
    const PointRecord ll = Offset(at, -share * width * c, -share * width * s);
    // With width 40, height 10, angle 0 and centred alignment at (100, 50), the lower left is (80,
    // 50), the lower right (120, 50), the upper left (80, 60) and the upper right (120, 60). The
    // depth is that of the insertion point throughout.
    const PointRecord box[4] = {ll, Offset(ll, width * c, width * s),
                                Offset(ll, -m_height * s, m_height * c),
                                Offset(ll, width * c - m_height * s, width * s + m_height * c)};
    return StoreText(box, 15);
}

// Completes one to four points into a box and stores it or outlines it as the flags ask. One point
// takes the natural length, two give the baseline, three add a height and four are the box itself.
// Returns 0 when the glyph outlines are still to be drawn, 1 when nothing is left to do and -1
// when the points span no plane or storing fails.
int CTvText::DrawStrokeText(DeviceContext* dc, PointRecord* points, int& count, int alignment,
                            int flags)
{
    double W = 0.0, H = 0.0;
    MeasureString(dc, W, H);
    const double f = m_height / H;
    const double c = std::cos(m_angle);
    const double s0 = std::sin(m_angle);
    const double natural = W * f;

    if (count <= 1) {
        points[1] = Offset(points[0], natural * c, natural * s0);
        count = 2;
    }
    double L = Distance3D(points[0], points[1]);
    // Two points in one place give no direction, so the baseline is rebuilt from m_angle. With
    // three or more points the spot becomes the right end, otherwise the middle: length 30 at x =
    // 10 runs from -5 to 25.
    if (L <= 0.001) {
        PointRecord p0 = points[0];
        if (count >= 3) {
            points[0] = Offset(p0, -natural * c, -natural * s0);
            points[1] = p0;
        } else {
            points[0] = Offset(p0, -natural * c / 2.0, -natural * s0 / 2.0);
            points[1] = Offset(p0, natural * c / 2.0, natural * s0 / 2.0);
        }
        count = 2;
        L = natural;
    }
    // Keeps the direction of the given baseline but sets its length to the natural one, so the
    // text is not stretched. Four corners are left alone.
    if ((flags & kFitBaseline) && count < 4 && L > 0.0) {
        const double k = natural / L;
        points[1] = Offset(points[0], (points[1].x - points[0].x) * k,
                           (points[1].y - points[0].y) * k, (points[1].z - points[0].z) * k);
        L = natural;
    }
    // One scale for both directions keeps the proportions of the text. A measure of 120 by 20 on a
    // baseline of 60 gives 0.5 and a text height of 10; on the natural length the height comes out
    // as m_height.
    const double s = L / W;
    m_widthScale = s;
    const double textHeight = s * H;

    // Moves both ends back along the baseline by half or all of its length, so the first given
    // point becomes the centre or the right end. The length stays the same. It works on plane
    // coordinates and leaves z alone.
    auto applyAlignment = [&]() {
        const double dx = points[1].x - points[0].x;
        const double dy = points[1].y - points[0].y;
        const double share = alignment == 1 ? 0.5 : alignment == 2 ? 1.0 : 0.0;
        points[0].x -= dx * share;
        points[0].y -= dy * share;
        points[1].x -= dx * share;
        points[1].y -= dy * share;
    };
    // Raises the upper corners at a right angle to the left of the baseline; a baseline without
    // length counts as running along x. Each upper corner takes z from the lower one, so the lower
    // two must be level before the call.
    auto upperCorners = [&](double boxHeight) {
        const double dx = points[1].x - points[0].x;
        const double dy = points[1].y - points[0].y;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double px = len > 0.0 ? -dy / len : 0.0;
        const double py = len > 0.0 ? dx / len : 1.0;
        points[2] = Offset(points[0], px * boxHeight, py * boxHeight);
        points[3] = Offset(points[1], px * boxHeight, py * boxHeight);
    };

    if (count == 2) {
        // With kPlanePoints the coordinates are already in the plane, and m_rotation is used as it
        // stands for the way back to the world.
        if (!(flags & kPlanePoints)) {
            PointRecord plane[3] = {points[0], points[1], points[0]};
            const double bx = points[1].x - points[0].x;
            const double bz = points[1].z - points[0].z;
            // Two points leave the plane open, so a third is made above the start along y. A
            // baseline that itself runs along y would put all three on one line, and the third
            // then goes along x.
            if (std::fabs(bx) <= 0.001 && std::fabs(bz) <= 0.001)
                plane[2].x += textHeight;
            else
                plane[2].y += textHeight;
            PlaneOfPoints(plane, 3, &m_rotation, 1);
            RotatePointsToPlane(points, 2, m_rotation, 1, 0.0);
        }
        points[1].z = points[0].z;
        applyAlignment();
        upperCorners(textHeight);
        count = 4;
    } else if (count == 3) {
        if (!(flags & kPlanePoints)) {
            if (!PlaneOfPoints(points, 3, &m_rotation, 1))
                return -1;
            RotatePointsToPlane(points, 3, m_rotation, 1, 0.0);
        }
        applyAlignment();
        // The third point's height over the baseline, with the baseline turned onto x.
        const double dx = points[1].x - points[0].x;
        const double dy = points[1].y - points[0].y;
        const double len = std::sqrt(dx * dx + dy * dy);
        double boxHeight = 0.0;
        // The cross product over the length is the distance from the baseline: for a baseline of
        // (10, 0) and a third point 4 above it, 4. The alignment shift before does not change it,
        // since it runs along the baseline. A point on or below the baseline gives way to 1.2
        // times the text height.
        if (len > 0.0)
            boxHeight = ((points[2].y - points[0].y) * dx - (points[2].x - points[0].x) * dy) / len;
        if (boxHeight < 0.001)
            boxHeight = 1.2 * textHeight;
        points[1].z = points[0].z;
        upperCorners(boxHeight);
        count = 4;
    } else if (count >= 4) {
        count = 4;
        if (!(flags & kPlanePoints)) {
            if (!PlaneOfPoints(points, 4, &m_rotation, 1))
                return -1;
            RotatePointsToPlane(points, 4, m_rotation, 1, 0.0);
        }
    }
    // Measured again because alignment and rotation have moved the points; origin, direction and
    // glyph scale use this length in the plane.
    L = Distance2D(points[0], points[1]);
    m_baselineLength = L;

    // Stored as a text of type 3, from a copy in world coordinates, because drawing goes on with
    // the plane coordinates in points.
    if (m_addFlag && !m_textsAsLines && m_record.type != 0) {
        PointRecord world[4] = {points[0], points[1], points[2], points[3]};
        ToWorld(world, 4);
        if (!StoreText(world, 3))
            return -1;
        if (!(m_drawFlag && dc)) {
            for (int i = 0; i < 4; ++i)
                points[i] = world[i];
            PutOutlineOrder(points);
            return 1;
        }
    }
    // Layout only: the caller gets the world corners in outline order, and the text gets its
    // suffixes without being stored.
    if (!m_addFlag && !m_drawFlag) {
        ToWorld(points, 4);
        AppendTextAttributes();
        PutOutlineOrder(points);
        return 1;
    }
    // With text display off, the closed box stands in for the characters.
    if (m_drawFlag && dc && m_view && !TextDisplayOn()) {
        PointRecord outline[5] = {points[0], points[1], points[2], points[3], points[0]};
        PutOutlineOrder(outline);
        ToWorld(outline, 5);
        DrawPolyline3D(*dc, *m_view, outline, 5);
        return 1;
    }

    // The writing line starts a sixth of the way up the left side of the box: 2 above the corner
    // for a box 12 high. DrawGlyphOutlines starts its pen here.
    m_origin = PointRecord{points[0].x + (points[2].x - points[0].x) / 6.0,
                           points[0].y + (points[2].y - points[0].y) / 6.0, points[0].z, 1.0};
    m_dirCos = L > 0.0 ? (points[1].x - points[0].x) / L : 1.0;
    m_dirSin = L > 0.0 ? (points[1].y - points[0].y) / L : 0.0;
    // Comes before the tests for a surface and for size, so lines are stored even if there is
    // nothing to draw on or the text would be too small to read.
    if (m_addFlag && m_textsAsLines)
        return 0;
    if (!m_drawFlag || !dc || !m_view)
        return 1;
    // At a view scale of 0.5 a text of height 5 comes to 2.5 and is drawn as a box only.
    if (textHeight * m_view->scale >= 3.0)
        return 0;

    // Too small to read: an outline of the box over the baseline.
    double angles[4];
    DirectionAnglesOfSegment(points[0], points[1], angles);
    double ux = 0.0, uy = textHeight, uz = 0.0;
    RotateAboutZThenY(&ux, &uy, &uz, angles[0], angles[1], angles[2], angles[3]);
    PointRecord outline[5] = {points[0], Offset(points[0], ux, uy, uz),
                              Offset(points[1], ux, uy, uz), points[1], points[0]};
    ToWorld(outline, 5);
    DrawPolyline3D(*dc, *m_view, outline, 5);
    return 1;
}

// ---- glyph outlines ----

void CTvText::EmitPolyline(DeviceContext* dc, PointRecord* points, int count, bool& stop)
{
    if (count < 2 || stop)
        return;
    // Converts the caller's buffer in place. After the call the points are world coordinates, so a
    // point needed again in the plane has to be copied out beforehand.
    ToWorld(points, count);
    if (m_drawFlag && dc && m_view)
        DrawPolyline3D(*dc, *m_view, points, count);
    // Each polyline becomes a line entity with the attributes of m_record, including the group
    // DrawText set. A refused record raises stop, which ends the loops of DrawGlyphOutlines.
    if (m_textsAsLines && m_addFlag && m_doc) {
        EntityRecord line = m_record;
        line.type = 1;
        int n = std::min(count, kMaxEntityPoints);
        if (!m_doc->AddEntityRecord(line, std::string_view(), points, n, 0))
            stop = true;
    }
}

void CTvText::DrawGlyphOutlines(DeviceContext* dc, PointRecord* points, int count,
                                ColorRef color, int alignment)
{
    (void)color;
    (void)alignment;
    if (count < 3)
        return;
    OutlineFont* font = GetOutlineFont();
    if (!font)
        return;

    GlyphMetrics metrics;
    double totalAdvance = 0.0;
    double tallest = 0.0;
    // Read as unsigned so that codes above 127 stay positive. This first pass only collects the
    // sum of the advances and the tallest black box, from which the scales follow.
    for (unsigned char code : m_drawText) {
        if (font->GetGlyphMetrics(code, metrics)) {
            totalAdvance += metrics.cellIncX;
            tallest = std::max(tallest, double(metrics.blackBoxY));
        }
    }
    // Blanks only: no black box to scale by, and nothing to draw.
    if (totalAdvance <= 0.0 || tallest <= 0.0)
        return;
    // Width and height are scaled apart, so the text fills a stretched box. Advances of 200 on a
    // baseline of 50 give 0.25; a tallest glyph of 40 in a box 20 high gives 0.5. points[2] is the
    // upper left corner here, as DrawStrokeText left it.
    const double widthScale = Distance2D(points[0], points[1]) / totalAdvance;
    const double heightFactor = Distance2D(points[0], points[2]) / tallest;
    m_widthScale = widthScale;
    const double z = points[0].z;
    const double c = m_dirCos;
    const double s = m_dirSin;
    double originX = m_origin.x;
    double originY = m_origin.y;

    // Scales a font point, turns it to the baseline's direction and adds the pen position. The pen
    // is captured by reference, so the same function serves every glyph as the pen moves on.
    auto toPlane = [&](const PointFx& p) {
        double gx = 0.0, gy = 0.0;
        PointFxToDoubles(&gx, &gy, p.x, p.y);
        const double X = widthScale * gx;
        const double Y = heightFactor * gy;
        return PointRecord{originX + X * c - Y * s, originY + X * s + Y * c, z, 1.0};
    };
    auto mid = [](const PointRecord& a, const PointRecord& b) {
        return PointRecord{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, a.z, 1.0};
    };

    bool stop = false;
    std::vector<PointRecord>& line = m_polyline;
    for (unsigned char code : m_drawText) {
        if (stop)
            break;
        if (!font->GetGlyphOutline(code, metrics, m_glyph))
            continue;
        for (const GlyphOutline::Contour& contour : m_glyph.contours) {
            const PointRecord start = toPlane(contour.start);
            PointRecord current = start;
            line.clear();
            line.push_back(current);
            for (int r = 0; r < contour.curveCount && !stop; ++r) {
                const GlyphOutline::Curve& curve =
                    m_glyph.curves[std::size_t(contour.firstCurve + r)];
                // Only the last curve of a contour may close it; closing earlier would draw a line
                // across the glyph.
                const bool lastRecord = r == contour.curveCount - 1;
                if (curve.kind == kOutlineLine) {
                    for (int i = 0; i < curve.pointCount; ++i) {
                        if (int(line.size()) >= kPolylineRoom) {
                            EmitPolyline(dc, line.data(), int(line.size()), stop);
                            PointRecord last = line.back();
                            line.clear();
                            line.push_back(last);
                        }
                        line.push_back(toPlane(m_glyph.points[std::size_t(curve.firstPoint + i)]));
                    }
                    if (lastRecord)
                        line.push_back(start);
                    // Copied before EmitPolyline turns the buffer into world coordinates, because
                    // the next curve goes on from this point in the plane.
                    current = line.back();
                    EmitPolyline(dc, line.data(), int(line.size()), stop);
                    line.clear();
                    line.push_back(current);
                } else {
                    // Pieces A, control B, C; inner on-curve points are control midpoints.
                    for (int i = 0; i + 1 < curve.pointCount && !stop; ++i) {
                        // With points P0, P1, P2 after the current point A there are two pieces:
                        // A, control P0, end halfway between P0 and P1; then from there, control
                        // P1, end P2. The last point is an end on the curve and never a control.
                        const PointRecord b =
                            toPlane(m_glyph.points[std::size_t(curve.firstPoint + i)]);
                        const PointRecord next =
                            toPlane(m_glyph.points[std::size_t(curve.firstPoint + i + 1)]);
                        const bool lastPiece = i + 2 == curve.pointCount;
                        const PointRecord cEnd = lastPiece ? next : mid(b, next);
                        const PointRecord a = current;
                        line.clear();
                        for (int k = 0; k <= kSplineSteps; ++k) {
                            // The quadratic curve written out in powers of t: t = 0 gives A, t = 1
                            // gives the end, and t = 0.5 gives a quarter of A, half of B and a
                            // quarter of the end.
                            const double t = double(k) / kSplineSteps;
                            line.push_back(PointRecord{
                                a.x + 2.0 * t * (b.x - a.x) + t * t * (a.x - 2.0 * b.x + cEnd.x),
                                a.y + 2.0 * t * (b.y - a.y) + t * t * (a.y - 2.0 * b.y + cEnd.y),
                                z, 1.0});
                        }
                        current = cEnd;
                        EmitPolyline(dc, line.data(), int(line.size()), stop);
                    }
                    // The buffer now holds world coordinates, so it is emptied and started again
                    // from the plane copy in current.
                    line.clear();
                    line.push_back(current);
                    // A contour ending on a curve that stops short of its start closes with a
                    // line, as the line runs do.
                    if (lastRecord && (current.x != start.x || current.y != start.y)) {
                        line.push_back(start);
                        EmitPolyline(dc, line.data(), int(line.size()), stop);
                        line.clear();
                    }
                }
            }
        }
        // The pen moves along the baseline by the scaled advance, so the advances together make up
        // the baseline's length.
        originX += widthScale * metrics.cellIncX * c;
        originY += widthScale * metrics.cellIncX * s;
    }
    // After a refused record the flag stays set.
    if (m_addFlag && m_textsAsLines && !stop)
        m_addFlag = 0;
}

// ---- device text ----

int CTvText::LayoutScreenText(DeviceContext* dc, PointRecord* points, int& count, int alignment,
                              int flags)
{
    (void)flags;
    // Lays the text out in screen units around the projected insertion point, then takes the
    // corners back to the world. Returns 0 when DrawScreenText is still to draw the characters,
    // otherwise 1, also when there is no view or storing fails.
    if (!m_view)
        return 1;
    const int given = std::clamp(count, 1, 4);
    double screen[4][3] = {};
    for (int i = 0; i < given; ++i)
        m_view->WorldToView(points[i], screen[i]);
    // Two points give the angle; a stored box (four corners) keeps its measured one.
    if (given == 2) {
        double angle = 0.0;
        // The y difference is taken the other way round because screen y grows downwards: from
        // (10, 100) to (10, 60) the vector is (0, 40), which points up.
        AngleOfVector2D(screen[1][0] - screen[0][0], screen[0][1] - screen[1][1], &angle);
        m_angle = angle;
    }
    // A negative height asks for the character height rather than the cell height. 11.6 becomes
    // -12.
    m_logFont.height = -int(m_height + 0.5);
    // The font opened so far has another height; dropping it lets GetOutlineFont open one at this
    // size, so the width below is right.
    m_outlineFont.reset();
    m_outlineFontTried = false;
    double width = 0.0;
    if (OutlineFont* font = GetOutlineFont())
        width = font->GetTextExtent(m_drawText).cx;
    else
        width = double(m_drawText.size()) * m_height * 0.8;
    if (m_widthScale != 0.0)
        width *= m_widthScale;
    width = std::round(width);
    const double height = std::round(m_height);
    // DrawScreenText reads this length again to place the text and to choose the character width,
    // so it must run after this method.
    m_baselineLength = width;

    // Along the text on the screen (y down) and up from its baseline.
    const double c = std::cos(m_angle);
    const double s = std::sin(m_angle);
    const double share = alignment == 1 ? 0.5 : alignment == 2 ? 1.0 : 0.0;
    // Steps back from the insertion point by the alignment's share: centred, with width 40 and
    // angle 0, a point at x = 100 starts the box at 80. The signs for y are opposite since screen
    // y grows downwards.
    const double x0 = screen[0][0] - width * share * c;
    const double y0 = screen[0][1] + width * share * s;
    const double depth = screen[0][2];
    const double corners[4][2] = {{x0, y0},
                                  {x0 + width * c, y0 - width * s},
                                  {x0 - height * s, y0 - height * c},
                                  {x0 + width * c - height * s, y0 - width * s - height * c}};
    // A device text keeps its corners in outline order: lower left, upper left, upper right,
    // lower right (the measurements read them so).
    const int order[5] = {0, 2, 3, 1, 0};
    for (int i = 0; i < 4; ++i) {
        // All four corners take the depth of the insertion point, so the box lies parallel to the
        // screen.
        const double view[3] = {corners[order[i]][0], corners[order[i]][1], depth};
        m_view->UnprojectPoint(view, points[i]);
    }
    count = 4;
    for (int i = 0; i < 5; ++i)
        m_screenBox[i] = DCPoint{int(std::lround(corners[order[i]][0])),
                                 int(std::lround(corners[order[i]][1]))};

    if (m_addFlag) {
        // An attribute keeps its type 15; any other record is stored as a text.
        const uint16_t type = m_record.type == 15 ? 15 : 3;
        if (!StoreText(points, type))
            return 1;
    }
    if (!m_drawFlag || !dc)
        return 1;
    if (!TextDisplayOn()) {
        dc->Polyline(m_screenBox, 5);
        return 1;
    }
    return 0;
}

// Draws the frame on the given surface and repeats it in the view's off-screen bitmap when the
// document draws into bitmaps, so both show the same. Printer output is not repeated.
void CTvText::DrawScreenBox(DeviceContext* dc, const DCPoint* corners, int count)
{
    dc->Polyline(corners, count);
    if (!m_view)
        return;
    const CTarvDoc* viewDoc = m_view->GetDocument();
    if (viewDoc && viewDoc->drawIntoBitmaps && !dc->IsPrinter() && m_view->bitmapDisplay) {
        if (DeviceContext* offscreen = m_view->GetOffscreenDC()) {
            DCRect clip;
            m_view->GetClipRect(&clip);
            DCPoint shifted[5];
            for (int i = 0; i < count && i < 5; ++i)
                shifted[i] = DCPoint{corners[i].x - clip.left, corners[i].y - clip.top};
            // The bitmap's origin is the clip rectangle's top left corner, hence the shift. The
            // copy holds five points, enough for a closed box.
            offscreen->Polyline(shifted, std::min(count, 5));
        }
    }
}

void CTvText::DrawScreenText(DeviceContext* dc, PointRecord* points, int count, ColorRef color,
                             int alignment)
{
    (void)color;
    // Relies on LayoutScreenText having set the angle, the baseline length and m_screenBox for
    // this same text.
    if (!dc || !m_view || count < 4)
        return;
    LogFont font = ObjectFont();
    font.height = -int(m_height + 0.5);
    // Tenths of a degree, truncated; the nudge keeps a right angle from atan2 at 900 rather
    // than 899 (the program's pi is a hair larger than the library's).
    const double tenths = m_angle * 1800.0 / 3.1415926535898;
    font.escapement = int(tenths + std::copysign(1e-7, tenths));
    font.orientation = font.escapement;
    const int characters = std::max<int>(1, int(m_drawText.size()));
    // An average width per character squeezes or widens the font to the laid-out length: 120 over
    // 10 characters gives 12. Zero leaves the font its own proportions.
    font.width = m_widthScale != 0.0 ? int(std::lround(m_baselineLength / characters)) : 0;

    // The corners in outline order are the frame's corners in turn.
    PointRecord handles[4] = {points[0], points[1], points[2], points[3]};
    // Below 3 pixels in height or 2 in character width the box and its frame replace the text.
    if (-font.height < 3 || (m_widthScale != 0.0 && font.width < 2)) {
        DrawScreenBox(dc, m_screenBox, 5);
        DrawPictureFrame(*dc, *m_view, handles, 4);
        return;
    }
    OutlineFont* outline = GetOutlineFont();
    // Asks for a TrueType face instead, as that kind can be turned to any angle.
    if (outline && !outline->IsTrueType()) {
        font.outPrecision = kOutPrecisionTrueType;
        font.charSet = 0;
    }
    const DCFont deviceFont = DCFontFromLogFont(font);
    // Selected before measuring, since extent and ascent belong to the font in the surface; the
    // previous font is put back after the output.
    const DCFont previous = dc->SelectFont(deviceFont);
    const DCSize extent = dc->GetTextExtent(m_drawText);
    const DCTextMetrics metrics = dc->GetTextMetrics();

    // The reference point is on the baseline: its start, centre or end by the alignment; the
    // surfaces take the top left of the text cell.
    const double c = std::cos(m_angle);
    const double s = std::sin(m_angle);
    const double share = alignment == 1 ? 0.5 : alignment == 2 ? 1.0 : 0.0;
    double base[3];
    m_view->WorldToView(points[0], base);
    const double refX = base[0] + m_baselineLength * share * c;
    const double refY = base[1] - m_baselineLength * share * s;
    // Goes out to the reference point with the laid-out length and back with the real extent, so a
    // difference between them is shared out by the alignment. Centred, with 100 laid out and 90
    // measured, the text starts 5 along the baseline.
    const double startX = refX - extent.cx * share * c;
    const double startY = refY + extent.cx * share * s;
    // Moves from the baseline to the top of the cell, at a right angle to the text: at angle 0
    // this is up by the ascent, at 90 degrees left by it.
    const int x = int(std::lround(startX - metrics.ascent * s));
    const int y = int(std::lround(startY - metrics.ascent * c));
    dc->TextOut(x, y, m_drawText);
    dc->SelectFont(previous);

    const CTarvDoc* viewDoc = m_view->GetDocument();
    // The same text goes into the off-screen bitmap with the same font, shifted by the clip
    // rectangle's corner; printers are left out.
    if (viewDoc && viewDoc->drawIntoBitmaps && !dc->IsPrinter() && m_view->bitmapDisplay) {
        if (DeviceContext* offscreen = m_view->GetOffscreenDC()) {
            DCRect clip;
            m_view->GetClipRect(&clip);
            const DCFont previousOff = offscreen->SelectFont(deviceFont);
            offscreen->TextOut(x - clip.left, y - clip.top, m_drawText);
            offscreen->SelectFont(previousOff);
        }
    }
    // Bit 0 of the record's state adds the frame around the drawn text.
    if (m_record.state & 1)
        DrawPictureFrame(*dc, *m_view, handles, 4);
}
