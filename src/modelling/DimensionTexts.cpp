// Dimension texts: the style code of a dimension entity and the value texts of lengths and
// angles, formatted afresh at every drawing.
#include "modelling/DimensionTexts.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "display/CTvText.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "platform/CNumbers.h"

namespace {

// Added to a small integer to make its code character: a precision of 2 is stored as character 42,
// and LoadDimensionStyle subtracts the same 40 to get 2 back. Changing it would misread the codes
// already stored.
constexpr int kCodeOffset = 40;
// Widths and decimals beyond these only pad or print noise; they also bound every text.
constexpr int kMaxWidth = 40;
constexpr int kMaxPrecision = 12;
// The finest denominator of the plain fraction format is therefore 2 to the 10th, 1024.
constexpr int kMaxFractionBits = 10;

// A small integer as its code character; kept above the separators and below 128.
char SmallCode(int value)
{
    // The bounds give characters 21 to 127, so a value of 100 is stored as 87. Staying above 5 and
    // 7 matters because the loader finds the two separators by searching the whole code.
    return char(std::clamp(value, -19, 87) + kCodeOffset);
}

// A factor as three digits ("%03d" of factor x 100, truncated), 000 to 999.
std::string FactorDigits(double factor)
{
    double hundred = factor * 100.0;
    // Catches a factor that is not a number or overflows in the multiplication; converting it to
    // int would be undefined.
    if (!std::isfinite(hundred))
        hundred = 0.0;
    // The clamp comes before the conversion and keeps the field at three characters, on which the
    // fixed positions in the code depend: 1.25 gives "125", 12.0 gives "999".
    return FormatC("%03d", int(std::clamp(hundred, 0.0, 999.0)));
}

int Digit(char c)
{
    // The cast is needed because isdigit is undefined for negative char values; a character that
    // is no digit counts as 0.
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
}

// d0 + d1 x 0.1 + d2 x 0.01, the tenth and hundredth held in single precision.
double ReadFactor(const std::string& text, std::size_t at)
{
    // A code that ends before its third digit yields 0 instead of a read past the end.
    if (at + 3 > text.size())
        return 0.0;
    // Reverses FactorDigits: "125" becomes 1 + 0.2 + 0.05, about 1.25.
    return double(Digit(text[at])) + double(Digit(text[at + 1])) * double(0.1f) +
           double(Digit(text[at + 2])) * double(0.01f);
}

double Distance(const PointRecord& a, const PointRecord& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                     (b.z - a.z) * (b.z - a.z));
}

// Two stored points of the entity, only when it has them and they lie in the store.
bool ReadEntityPoints(const CTarvDoc* doc, int first, int count, int i, int j, PointRecord& a,
                      PointRecord& b)
{
    // A dimension without a record comes with first = -1 and is turned away here, as is a point
    // range that reaches past the end of the store.
    if (!doc || first < 0 || i < 0 || j < 0 || i >= count || j >= count ||
        first + count > doc->GetPointCount())
        return false;
    doc->GetPoints(first + i, 1, &a);
    doc->GetPoints(first + j, 1, &b);
    return true;
}

void ApplyEmptyRule(std::string& out)
{
    // The fraction format leaves the text empty for a value of zero, since it writes neither a
    // zero whole part nor a zero numerator.
    if (out.empty() || out == "-")
        out = "0";
}

} // namespace

// ---- style code ----

std::string DimensionStyleCode(int type, const CTvText& text)
{
    // The first four characters sit at 0 to 3 for both types. The fixed block then puts the style
    // factor digits at 16 to 18 for type 75 and at 9 to 11 for type 74; LoadDimensionStyle reads
    // these positions, so both functions must change together.
    const DimensionFields& d = text.Dimension();
    std::string code;
    code += SmallCode(d.precision);
    code += SmallCode(d.arrowhead);
    code += SmallCode(d.numberFormat);
    code += SmallCode(d.textPosition);
    if (type == 75)
        code += std::string{41, 41, 41, 43, 44, 40, 41, 40, 43};
    else
        code += std::string{41, 43};
    code += "000" + FactorDigits(d.styleFactor);
    code += kDimensionStyleMark;
    code += d.justification == 1 ? 'C' : d.justification == 2 ? 'R' : 'L';
    if (type == 75) {
        code += kDimensionGapMark;
        code += FactorDigits(d.gapFactor);
    }
    return code;
}

// Replaces the whole text, so whatever else belongs in it has to be appended afterwards, as
// StoreDimensionEntity does.
void BuildDimensionStyleCode(int type, CTvText& text)
{
    text.SetText(DimensionStyleCode(type, text));
}

// Works in layers: the settings are filled in first, then a stored code and the entity's own
// points override them where they are long enough. The text object's text and document must be set
// before the call.
void LoadDimensionStyle(DeviceContext* dc, int type, int count, int first, double heightFactor,
                        CTvText& text)
{
    (void)dc;
    DimensionFields& d = text.Dimension();
    const CTarvApp& app = GetTarvApp();
    d.gapFactor = 0.0;
    d.textPosition = 0;
    d.justification = 1;
    // Written as a negated comparison so that NaN also falls back to 1.
    if (!(heightFactor > 0.0) || !std::isfinite(heightFactor))
        heightFactor = 1.0;
    // What a new dimension takes; a stored one keeps these where its code or points are short.
    d.precision = type == 74 ? app.AngularDimensionPrecision : app.LinearDimensionPrecision;
    d.numberFormat = type == 74 ? app.AngularDimensionFormat : app.LinearDimensionFormat;
    d.arrowhead = app.DimensionArrowhead;
    d.styleFactor = app.DimensionStyleFactor;
    d.overShootFactor = app.DimensionOverShoot;
    d.textHeight = text.GetHeight();

    const std::string& code = text.GetFullText();
    // No code means a new dimension: gap and text position come from the settings too, and no
    // points are read.
    if (code.empty()) {
        d.gapFactor = app.DimensionGap;
        d.textPosition = app.DimensionTextPosition;
        d.arrowSize = d.textHeight * heightFactor;
        return;
    }
    const CTarvDoc* doc = text.GetDocument();
    PointRecord a, b;
    // The last two points of a stored dimension span its text height, which replaces the text
    // object's own height.
    if (count >= 7 && ReadEntityPoints(doc, first, count, count - 2, count - 1, a, b))
        d.textHeight = Distance(a, b);
    d.arrowSize = d.textHeight * heightFactor;
    auto small = [&](std::size_t at, std::int16_t fallback) {
        // Goes through unsigned char so that a byte above 127 does not turn negative before the
        // offset is taken off.
        return at < code.size()
                   ? std::int16_t(int(static_cast<unsigned char>(code[at])) - kCodeOffset)
                   : fallback;
    };
    d.precision = small(0, d.precision);
    d.arrowhead = small(1, d.arrowhead);
    d.numberFormat = small(2, d.numberFormat);
    d.textPosition = small(3, 0);
    // A zero text height gives no factor: the setting's overshoot stays.
    const bool heightUsable = d.textHeight > 0.0 && std::isfinite(d.textHeight);
    if (type == 74) {
        // Overshoot is not part of the code; it is recovered from the drawn geometry as a multiple
        // of the text height. Points 1.5 apart with a height of 3 give 0.5.
        if (heightUsable && ReadEntityPoints(doc, first, count, 3, 7, a, b))
            d.overShootFactor = Distance(a, b) / d.textHeight;
        if (code.size() >= 12)
            d.styleFactor = ReadFactor(code, 9);
    } else {
        if (heightUsable && ReadEntityPoints(doc, first, count, 1, 4, a, b))
            d.overShootFactor = Distance(a, b) / d.textHeight;
        // 19 characters are the least that hold the digits at 16 to 18; a shorter code keeps the
        // factor from the settings.
        if (code.size() >= 19)
            d.styleFactor = ReadFactor(code, 16);
        const std::size_t gap = code.find(kDimensionGapMark);
        // Without the gap mark the gap factor stays at the 0 set above, not at the setting.
        if (gap != std::string::npos)
            d.gapFactor = ReadFactor(code, gap + 1);
    }
    const std::size_t mark = code.find(kDimensionStyleMark);
    char letter = 'C';
    if (mark != std::string::npos && mark + 1 < code.size())
        letter = char(std::toupper(static_cast<unsigned char>(code[mark + 1])));
    // A missing mark leaves the letter at C, centred; a letter other than C or R counts as left.
    d.justification = letter == 'C' ? 1 : letter == 'R' ? 2 : 0;
}

// ---- numbers ----

int FormatDimensionNumber(std::string& out, double value, int width, int precision)
{
    // A negative precision rounds to tens, hundreds and so on: with -2 the step is 100 and 1250
    // becomes floor(12.5 + 0.5) x 100 = 1300. The limit of 300 keeps the power finite.
    if (precision < 0) {
        const double step = std::pow(10.0, double(std::min(-precision, 300)));
        value = std::floor(value / step + 0.5) * step;
        precision = 0;
    }
    width = std::clamp(width, 0, kMaxWidth);
    precision = std::min(precision, kMaxPrecision);
    if (!std::isfinite(value))
        value = 0.0;
    // Beyond this every digit of "%f" would be noise (and the text hundreds of digits long).
    value = std::clamp(value, -1e18, 1e18);
    out = FormatC("%*.*f", width, precision, value);
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return int(out.size());
}

namespace {

// Feet and decimal inches: 1'6.75".
void FormatFeetDecimalInches(std::string& out, double* feet, int precision)
{
    precision = std::clamp(precision, 0, 4);
    // The half unit is added before feet and inches are split, so rounding carries into the feet.
    // With precision 0, 1.9999 feet becomes about 2.0416 and prints as 2'0" rather than 1'12".
    const double step = std::pow(10.0, -precision);
    *feet += step / 24.0; // half a unit of the last inch digit
    const double whole = std::floor(*feet);
    double inches = (*feet - whole) * 12.0;
    inches = std::floor(inches / step) * step;
    out.clear();
    if (whole > 0.0)
        out = FormatC("%.0f'", whole);
    std::string digits;
    FormatDimensionNumber(digits, inches, 1, precision);
    // Trailing zeros of the decimals say nothing.
    if (digits.find('.') != std::string::npos) {
        // Trimmed only behind a decimal point, so 6.50 becomes 6.5 while a whole 10 keeps its
        // zero.
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (!digits.empty() && digits.back() == '.')
            digits.pop_back();
    }
    out += digits + '"';
}

// Feet, whole inches and a fraction of an inch: 1'6-3/4".
void FormatFeetFractionInches(std::string& out, double* feet, int precision)
{
    // The precision is a power of two here: 2 means quarters. 1.5625 feet plus 1/96 leaves 6.875
    // inches after the foot, so 6 whole inches and int(0.875 x 4) = 3 quarters.
    const int bits = std::clamp(precision, 1, 6);
    const int denominator = 1 << bits;
    *feet += 1.0 / (24.0 * denominator); // half a unit of the smallest fraction
    const double whole = std::floor(*feet);
    const double inches = (*feet - whole) * 12.0;
    int wholeInches = int(std::floor(inches));
    int numerator = int((inches - wholeInches) * denominator);
    if (numerator >= denominator) {
        numerator = 0;
        ++wholeInches;
    }
    int shown = denominator;
    // Reduces the fraction, 2/4 to 1/2; the denominator is a power of two, so halving is enough.
    while (numerator > 0 && numerator % 2 == 0) {
        numerator /= 2;
        shown /= 2;
    }
    out.clear();
    if (whole > 0.0)
        out = FormatC("%.0f'", whole);
    out += FormatC("%d", wholeInches);
    if (numerator > 0)
        out += FormatC("-%d/%d", numerator, shown);
    out += '"';
}

} // namespace

// The value is changed in place by the feet formats, so a caller that needs the exact length
// afterwards must keep its own copy. Format 1 without a positive precision is printed as a
// decimal.
void FormatLinearDimensionValue(const CTvText& text, std::string& out, int format, double* value)
{
    const int precision = text.Dimension().precision;
    out.clear();
    if (!std::isfinite(*value) || std::fabs(*value) > 1e15) {
        out = "0";
        return;
    }
    if (format == 2 || format == 3) {
        if (*value < 0.0)
            *value = 0.0;
        if (format == 2)
            FormatFeetDecimalInches(out, value, precision);
        else
            FormatFeetFractionInches(out, value, precision);
    } else if (format == 1 && precision > 0) {
        const int bits = std::min<int>(precision, kMaxFractionBits);
        // The added 0.5 absorbs the error of exp and log before truncation, giving exactly 4 for 2
        // bits.
        const int denominator = int(std::exp(bits * std::log(2.0)) + 0.5);
        double whole = std::floor(*value);
        int numerator = int((*value - whole) * denominator + 0.5);
        // Rounding can fill the fraction: 2.99 in quarters gives int(4.46) = 4, which must become
        // 3 and not 2 4/4.
        if (numerator == denominator) {
            numerator = 0;
            whole += 1.0;
        }
        if (whole != 0.0)
            out = FormatC("%*.*f", 1, 0, whole);
        if (numerator > 0) {
            int shown = denominator;
            // Ends only because the numerator is above zero; zero would stay even forever.
            while (numerator % 2 == 0) {
                numerator /= 2;
                shown /= 2;
            }
            out += FormatC(" %1d/%1d", numerator, shown);
        }
    } else {
        // Counts the digits before the point, the point and the decimals: 123.4 with precision 2
        // needs 2 + 2 + 2 = 6 for "123.40". Values below 1 take their own branch, which keeps
        // log10 away from zero and negatives.
        double width =
            *value < 1.0 ? precision + 2.0 : std::floor(std::log10(*value)) + precision + 2.0;
        if (precision <= 0)
            width -= 1.0;
        const int w = std::isfinite(width) ? int(std::clamp(width, 0.0, double(kMaxWidth))) : 0;
        FormatDimensionNumber(out, *value, w, precision);
    }
    ApplyEmptyRule(out);
}

// ---- angles ----

void FormatDegMinSec(std::string& out, double degrees, int precision)
{
    // The bound keeps the conversion to int in range.
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1e9)
        degrees = 0.0;
    int d = int(degrees);
    const double minutes = (degrees - d) * 60.0;
    int m = int(minutes);
    const double seconds = (minutes - m) * 60.0;
    std::string text;
    FormatDimensionNumber(text, seconds, 1, precision);
    // Tests the formatted seconds because the rounding happens there: 29.99999 degrees has 59.964
    // seconds, which print as 60 at precision 0 and carry up to 30 degrees, 0 minutes.
    if (AtofC(text) >= 60.0) {
        FormatDimensionNumber(text, 0.0, 1, precision);
        if (++m == 60) {
            m = 0;
            ++d;
        }
    }
    if (text.size() == 1)
        text = "0" + text;
    out += FormatC("%d\xB0%d'", d, m) + text + '"';
}

// Takes an azimuth clockwise from north and measures from the nearer of north and south: 135 gives
// S 45 E, 315 gives N 45 W. Outside 0 to below 360 the output is left as it was, so the angle must
// be wrapped first.
void FormatBearing(std::string& out, double a, int precision)
{
    std::string angle;
    if (a >= 0.0 && a <= 90.0) {
        FormatDegMinSec(angle, a, precision);
        out = "N " + angle + " E";
    } else if (a > 90.0 && a < 180.0) {
        FormatDegMinSec(angle, 180.0 - a, precision);
        out = "S " + angle + " E";
    } else if (a >= 180.0 && a < 270.0) {
        FormatDegMinSec(angle, a - 180.0, precision);
        out = "S " + angle + " W";
    } else if (a >= 270.0 && a < 360.0) {
        FormatDegMinSec(angle, 360.0 - a, precision);
        out = "N " + angle + " W";
    }
}

void FormatAngleText(std::string& out, double a, int format, int precision, const CTvText& text)
{
    (void)text;
    const bool clockwise = GetTarvApp().AnglesClockwise != 0;
    // 450 - a swaps between counterclockwise from the x axis and clockwise from north: 30 becomes
    // 420, then 60 after the wrap below.
    if ((!clockwise && format == 4) || (clockwise && format >= 0 && format <= 3))
        a = 450.0 - a;
    if (a < 0.0)
        a += 360.0;
    else if (a >= 360.0)
        a -= 360.0;
    // A negative format picks the same unit without the direction change, -1 for 0 and -4 for 3,
    // so it must be decoded after the test above.
    if (format < 0)
        format = -format - 1;
    switch (format) {
    case 1:
        FormatDimensionNumber(out, a * double(1.1111111640930176f), 1, precision);
        out += "g";
        break;
    case 2:
        FormatDimensionNumber(out, a * double(0.01745329238474369f), 1, precision);
        out += "rad";
        break;
    case 3:
        // FormatDegMinSec appends, so old text has to go first.
        out.clear();
        FormatDegMinSec(out, a, precision);
        break;
    case 4:
        FormatBearing(out, a, precision);
        break;
    default:
        FormatDimensionNumber(out, a, 1, precision);
        out += '\xB0';
        break;
    }
}
