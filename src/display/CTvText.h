// Text entities: box layout, glyph outlines as polylines, device text and text creation.
#pragma once

#include "geometry/PlaneRotation.h"
#include "platform/DeviceContext.h"
#include "platform/FontService.h"
#include "store/StoreTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTarvDoc;
class CTarvView;

// A glyph outline point's coordinate: signed integer part plus unsigned fraction / 65536.
void PointFxToDoubles(double* x, double* y, FixedPoint16 fx, FixedPoint16 fy);

// A dimension's style and working fields: the dimension code fills them for one drawing.
struct DimensionFields {
    std::int16_t precision = 0;
    std::int16_t arrowhead = 0;
    std::int16_t numberFormat = 0;
    std::int16_t textPosition = 0;
    std::int16_t justification = 1; // 1 centred, 2 right, 0 left
    double styleFactor = 0.0;
    double gapFactor = 0.0;
    double overShootFactor = 0.0;
    double textHeight = 0.0;
    double arrowSize = 0.0;
    std::uint8_t orientation = 4;
    PlaneRotation rotation;
};

class CTvText {
public:
    // Text flags of DrawText.
    static constexpr int kCreate = 1;
    static constexpr int kDraw = 2;
    // Flags of DrawStrokeText.
    static constexpr int kFitBaseline = 1;
    static constexpr int kPlanePoints = 2;
    static constexpr int kDrawBufferSize = 256;
    static constexpr int kFontHeight = -250; // the drawing routines' font: 250 units high

    CTvText(CTarvDoc* doc, CTarvView* view, std::string_view text, const EntityRecord* record);
    ~CTvText();
    CTvText(const CTvText&) = delete;
    CTvText& operator=(const CTvText&) = delete;

    int CreateTextFont(int height);
    void AppendTextAttributes();
    // points needs room for 5; count becomes 4 and the points the box's corners.
    void DrawText(DeviceContext* dc, PointRecord* points, int& count, int flags, int deviceMode);
    void DrawTextXYZ(DeviceContext* dc, double* x, double* y, double* z, int& count, int flags,
                     int deviceMode);
    void DrawTextXYZF(DeviceContext* dc, float* x, float* y, float* z, int& count, int flags,
                      int deviceMode);
    // 0 when the glyph outlines are to be drawn, -1 when there is no plane, else 1.
    int DrawStrokeText(DeviceContext* dc, PointRecord* points, int& count, int alignment,
                       int flags);
    void DrawGlyphOutlines(DeviceContext* dc, PointRecord* points, int count, ColorRef color,
                           int alignment);
    // 0 when the device text is to be drawn, else 1.
    int LayoutScreenText(DeviceContext* dc, PointRecord* points, int& count, int alignment,
                         int flags);
    void DrawScreenText(DeviceContext* dc, PointRecord* points, int count, ColorRef color,
                        int alignment);

    // ---- state ----
    const std::string& GetFullText() const { return m_fullText; }
    const std::string& GetDrawText() const { return m_drawText; }
    const LogFont& GetLogFont() const { return m_logFont; }
    const std::string& GetFaceName() const { return m_faceName; }
    const EntityRecord& GetRecord() const { return m_record; }
    double GetHeight() const { return m_height; }
    void SetHeight(double height) { m_height = height; }
    double GetAngle() const { return m_angle; }
    void SetAngle(double angle) { m_angle = angle; }
    double GetWidthScale() const { return m_widthScale; }
    void SetWidthScale(double scale) { m_widthScale = scale; }
    double GetBaselineLength() const { return m_baselineLength; }
    int GetAlignment() const { return m_alignment; }
    void SetAlignment(int alignment) { m_alignment = static_cast<std::int16_t>(alignment); }
    bool IsBold() const { return m_bold != 0; }
    bool IsItalic() const { return m_italic != 0; }
    int GetDeviceText() const { return m_deviceText; }
    void SetDeviceText(int on) { m_deviceText = static_cast<std::int16_t>(on); }
    int GetAddFlag() const { return m_addFlag; }
    void SetFlags(int flags);
    const PlaneRotation& GetRotation() const { return m_rotation; }
    void SetRotation(const PlaneRotation& rotation) { m_rotation = rotation; }
    const PointRecord& GetBaselineOrigin() const { return m_origin; }
    double GetDirectionCos() const { return m_dirCos; }
    double GetDirectionSin() const { return m_dirSin; }
    void SetTextsAsLines(int on) { m_textsAsLines = static_cast<std::int16_t>(on); }
    int GetTextsAsLines() const { return m_textsAsLines; }
    // ---- dimensions ----
    DimensionFields& Dimension() { return m_dimension; }
    const DimensionFields& Dimension() const { return m_dimension; }
    CTarvDoc* GetDocument() const { return m_doc; }
    CTarvView* GetView() const { return m_view; }
    EntityRecord& Record() { return m_record; }
    // The text as stored and, up to its attribute mark, as drawn.
    void SetText(std::string_view text);
    void SetAddFlag(int on) { m_addFlag = static_cast<std::int16_t>(on ? 1 : 0); }
    int GetDrawFlag() const { return m_drawFlag; }
    // The state a dimension's value text is drawn in: directions reset, no measurement
    // suffix, no angle, neither bold nor italic, the entry height from the text height.
    void PrepareForDimension();
    // The length of the drawn text's baseline at the text height.
    double MeasureTextLength(DeviceContext* dc);

    // The font the outlines come from (made on demand), null when none can be opened.
    OutlineFont* GetOutlineFont();

private:
    // The document's text display switch (its text drawing option).
    bool TextDisplayOn() const;
    LogFont ObjectFont() const;
    void MeasureString(DeviceContext* dc, double& width, double& height);
    void ToWorld(PointRecord* points, int count) const;
    static void PutOutlineOrder(PointRecord* points);
    void EmitPolyline(DeviceContext* dc, PointRecord* points, int count, bool& stop);
    void DrawScreenBox(DeviceContext* dc, const DCPoint* corners, int count);
    bool StoreText(const PointRecord* corners, uint16_t type);
    bool StoreAttributeBox(const PointRecord& at);

    CTarvView* m_view = nullptr;
    CTarvDoc* m_doc = nullptr;
    std::string m_drawText;
    std::string m_fullText;
    std::string m_faceName;
    LogFont m_logFont;
    std::int16_t m_addFlag = 0;
    std::int16_t m_drawFlag = 0;
    EntityRecord m_record;
    double m_widthScale = 0.0;
    double m_dirCos = 1.0;
    double m_dirSin = 0.0;
    double m_dirCos2 = 1.0;
    double m_dirSin2 = 0.0;
    PlaneRotation m_rotation;
    PointRecord m_origin;
    std::int16_t m_deviceText = 0;
    double m_angle = 0.0;
    double m_height = 0.0;
    double m_entryHeight = 0.0;
    std::int16_t m_bold = 0;
    std::int16_t m_italic = 0;
    std::int16_t m_alignment = 0;
    double m_baselineLength = 0.0;
    std::int16_t m_textsAsLines = 0;
    std::int16_t m_dimensionSetting = 0;
    DimensionFields m_dimension;

    // Long-lived work buffers: nothing is allocated per character.
    std::unique_ptr<OutlineFont> m_outlineFont;
    bool m_outlineFontTried = false;
    GlyphOutline m_glyph;
    std::vector<PointRecord> m_polyline;
    DCPoint m_screenBox[5];
};
