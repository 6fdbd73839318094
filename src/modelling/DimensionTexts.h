// Dimension texts: the style code stored with a dimension and the formatting of its values.
#pragma once

#include <string>

class CTvText;
class DeviceContext;

// The separators inside a dimension's stored text.
inline constexpr char kDimensionStyleMark = 5;
inline constexpr char kDimensionGapMark = 7;

// Fills the text object's dimension style: from the stored style code when its text is not
// empty, else from the settings. first is the entity's first point index in the store.
void LoadDimensionStyle(DeviceContext* dc, int type, int count, int first, double heightFactor,
                        CTvText& text);
// Writes the style code of type 75 or 74 at the start of the text object's text.
void BuildDimensionStyleCode(int type, CTvText& text);
// The code alone (25 characters for type 75, 14 for 74) of the text object's style.
std::string DimensionStyleCode(int type, const CTvText& text);

// printf "%*.*f" with the rounding of a negative precision and without a final '.'; the
// width and precision are bounded, so no value makes the text long. Returns its length.
int FormatDimensionNumber(std::string& out, double value, int width, int precision);
// The length value (already divided by the drawing unit scale); formats 2 and 3 add their
// rounding half-unit to *value.
void FormatLinearDimensionValue(const CTvText& text, std::string& out, int format, double* value);
void FormatAngleText(std::string& out, double degrees, int format, int precision,
                     const CTvText& text);
// Appends degrees, minutes and seconds.
void FormatDegMinSec(std::string& out, double degrees, int precision);
void FormatBearing(std::string& out, double azimuth, int precision);
