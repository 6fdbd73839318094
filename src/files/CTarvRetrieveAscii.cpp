// The ASCII drawing reader: lines, settings blocks, materials, placement, entity records, the
// anchor scan and the open dialog's preview.
#include "files/AsciiDrawingFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "files/BinaryDrawingFile.h"
#include "files/DrawingFileValues.h"
#include "files/DrawingPlacement.h"
#include "files/LegacyDimensions.h"
#include "files/Previews.h"
#include "files/ViewParameterFile.h"
#include "modelling/ArcPlacement.h"
#include "platform/ByteIO.h"
#include "platform/Paths.h"
#include "store/EntityTypes.h"
#include "store/Tokenizers.h"

using drawing_file::kArrayRoom;
using drawing_file::kMeshHeader;
using drawing_file::kMeshRow;
using drawing_file::NearestByte;

namespace {

// Turns the text of an ASCII drawing into stored entities, insert anchors or a preview picture by
// walking its lines once. FindHeader takes the box, then NextRecordLine yields each head line as a
// code and a count, and the code picks the helper that consumes the lines belonging to it. A
// branch has to consume its lines even when it ignores them, or the next head line is looked for
// in the wrong place. In a full read, placement, layer, last colour and material map carry over
// from record to record, so the order in the file matters.
constexpr int kNumbers = 32;
// Coordinates beyond this (or not finite) are refused: written again with four decimals they
// would not fit a line of 255 characters, and the file would lose its header.
constexpr double kMaxCoordinate = 1e20;

bool InRange(double value)
{
    // The comparison is false for a NaN and for an infinity, so both are refused without a test of
    // their own.
    return std::fabs(value) <= kMaxCoordinate;
}

int Parse(const std::string& line, double* out)
{
    // The result tells how many elements of out may be used, so callers check it first. Passing
    // c_str means that a NUL inside the line ends the numbers.
    return ParseLeadingDoubles(line.c_str(), out, kNumbers);
}

// The line's leading numbers into the settings given, as far as the line has numbers.
void AssignLeading(const std::string& line, std::initializer_list<double*> settings)
{
    double t[kNumbers];
    const int n = Parse(line, t);
    int i = 0;
    // A line "1.5 2" for five settings changes the first two and leaves the other three as they
    // were.
    for (double* setting : settings) {
        if (i >= n)
            break;
        *setting = t[i++];
    }
}

int ParseShorts(const std::string& line, std::int16_t* out)
{
    return ParseLeadingShorts(line.c_str(), out, kNumbers);
}

// The first character after leading blanks.
char FirstChar(const std::string& line)
{
    // Only spaces are skipped, so a tab counts as the first character. An empty or blank line
    // gives NUL, which matches neither the '*' nor the ';' that callers look for.
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? '\0' : line[at];
}

// A value from a file as an integer of the given range; fallback when it is out of range.
int ToInt(double value, int low, int high, int fallback)
{
    // Written as a negated test so that a NaN also takes the fallback; converting a NaN or an
    // out-of-range double to int would be undefined.
    if (!(value >= double(low) && value <= double(high)))
        return fallback;
    // Cuts toward zero: 3.9 becomes 3.
    return int(value);
}

float ToFloat(double value)
{
    // std::clamp would let a NaN through, so it is turned into 0 first. Clamping then keeps the
    // conversion to float in range: 1e300 becomes FLT_MAX.
    if (std::isnan(value))
        return 0.0f;
    return float(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
}

// A count of lines from a section line: negative counts hold nothing.
int LineCount(double value)
{
    // A count above 32767 is taken as 0 as well, so a wild number in a section line cannot make
    // the reader swallow the rest of the file.
    return ToInt(value, 0, 32767, 0);
}

bool SkipLines(AsciiLineReader& file, int count)
{
    std::string line;
    // A count of zero or less reads nothing and succeeds, which lets callers pass differences such
    // as lines - 1 without a check.
    for (int i = 0; i < count; ++i)
        if (!file.ReadLine(line))
            return false;
    return true;
}

// The header's numbers; false when there is none before the end.
bool FindHeader(AsciiLineReader& file, double* t, int& n)
{
    std::string line;
    for (;;) {
        if (!file.ReadLine(line))
            return false;
        // Built from c_str, so only the part before a NUL counts. Blank lines and lines of a
        // single character ahead of the header are passed over.
        std::string trimmed(line.c_str());
        TrimBlanks(trimmed);
        if (trimmed.size() >= 2)
            break;
    }
    std::string upper(line.c_str());
    // Raises ASCII letters only, so the search for the title works in either case and without
    // regard to the locale.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    // With a title line the numbers must stand on the very next line; without one, the line
    // already found is the header itself.
    if (upper.find("TARVENDIX ASCII") != std::string::npos && !file.ReadLine(line))
        return false;
    n = Parse(line, t);
    // Four numbers are the least a header needs, because callers use t[0] to t[3] without another
    // check.
    return n > 3;
}

// The legacy blocks 29 and 30: their own counts say how far they reach.
bool SkipLegacyBlock(AsciiLineReader& file, int code, int count)
{
    std::string line;
    std::int16_t s[kNumbers];
    if (code == 29) {
        if (!file.ReadLine(line))
            return false;
        if (!file.ReadLine(line))
            return false;
        // The second line's first number says how many lines follow. With count 10 and d 3, two
        // lines are read, three skipped, then 10 - 3 - 2 = 5 more, ten in all. When d reaches past
        // count, the last skip is 0 and d alone decides.
        const int d = ParseShorts(line, s) > 0 ? std::max<int>(s[0], 0) : 0;
        return SkipLines(file, d) && SkipLines(file, std::max(count - d - 2, 0));
    }
    if (!file.ReadLine(line) || !file.ReadLine(line))
        return false;
    const int a = ParseShorts(line, s) > 0 ? std::max<int>(s[0], 0) : 0;
    return SkipLines(file, a) && SkipLines(file, std::max(count - a - 2, 0));
}

// The number of values on the head line has to be given because code 40 alone cannot tell a
// settings block from an entity.
bool IsSettingsBlock(int code, int numbers)
{
    // A code-40 line of 12 or more numbers is the record of a type-40 entity.
    return code == 20 || code == 41 || code == 42 || (code == 40 && numbers < 12);
}

// A reference record's lines, one point a line; the first three are kept (z where keepZ says).
// False when the file ends first: what was kept by then stays.
bool ReadReferenceLines(AsciiLineReader& file, int count, bool keepZ, PointRecord* refs,
                        int& kept)
{
    std::string line;
    double p[kNumbers];
    kept = 0;
    // Lines beyond the third are still read, so that the next head line is found. A coordinate
    // that its line lacks becomes 0.
    for (int i = 0; i < LineCount(count); ++i) {
        if (!file.ReadLine(line))
            return false;
        const int m = Parse(line, p);
        if (i < 3) {
            refs[i] = {m > 0 ? p[0] : 0.0, m > 1 ? p[1] : 0.0, m > 2 && keepZ ? p[2] : 0.0, 1.0};
            kept = i + 1;
        }
    }
    return true;
}

void SetPrintScale(double value)
{
    // The file holds the reciprocal of the setting: 50 is stored as 0.02. Zero and values that are
    // not finite give 0 instead of a division.
    GetTarvApp().PrintScale = value != 0.0 && std::isfinite(value) ? 1.0 / value : 0.0;
}

// The next line that opens a section or a record, its numbers in t; false at the end of the
// file or once the store has run over (which is reported here and noted in cutShort).
bool NextRecordLine(AsciiLineReader& file, StoreErrorFlags& reportFlags, std::string& line,
                    double* t, int& n, int& code, int& count, bool* cutShort = nullptr)
{
    for (;;) {
        // Tested before a line is taken, so an overflow noted while the previous record was stored
        // ends the read here. The flags are cleared once reported; afterwards only cutShort tells
        // the caller why the reading stopped.
        if (reportFlags != 0) {
            ReportStoreOverflow(reportFlags);
            reportFlags = 0;
            if (cutShort)
                *cutShort = true;
            return false;
        }
        if (!file.ReadLine(line))
            return false;
        n = Parse(line, t);
        // Blank lines, '*' lines and other lines with fewer than two numbers are no head lines.
        if (n < 2)
            continue;
        code = ToInt(t[0], 0, 65535, -1);
        // A count may be negative here. Sections pass it through LineCount, while entity records
        // test it themselves.
        count = ToInt(t[1], -32768, 32767, 0);
        if (code >= 0)
            return true; // a line without a code of ours is passed over
    }
}

// An entity's point lines, one point a line; the arrays get room for what the legacy
// conversion adds. False when the file ends first.
bool ReadPointLines(AsciiLineReader& file, int points, bool keepZ, std::vector<double>& x,
                    std::vector<double>& y, std::vector<double>& z)
{
    // The arrays keep at least kArrayRoom + 1 elements even for a short record, since the later
    // conversions write added points in place. assign also wipes the values of the previous
    // entity.
    const std::size_t room = std::size_t(std::max(points, kArrayRoom)) + 1;
    x.assign(room, 0.0);
    y.assign(room, 0.0);
    z.assign(room, 0.0);
    std::string line;
    double p[kNumbers];
    for (int i = 0; i < points; ++i) {
        if (!file.ReadLine(line))
            return false;
        const int m = Parse(line, p);
        x[std::size_t(i)] = m > 0 ? p[0] : 0.0;
        y[std::size_t(i)] = m > 1 ? p[1] : 0.0;
        // With keepZ false the third number is read but dropped, which lays the entity in the
        // plane z = 0.
        z[std::size_t(i)] = m > 2 && keepZ ? p[2] : 0.0;
    }
    return true;
}

// An entity's point lines and, where its type has one, its text line with its line joins;
// false when the file ends first.
bool ReadEntityLines(AsciiLineReader& file, int type, int points, bool keepZ,
                     std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                     std::string& text, int& joins)
{
    if (!ReadPointLines(file, points, keepZ, x, y, z))
        return false;
    // For a type without text, text and joins stay as the caller set them, so callers preset an
    // empty string and 0.
    if (!EntityTypeHasText(std::uint16_t(type)))
        return true;
    std::string line;
    if (!file.ReadLine(line))
        return false;
    // JoinTextLines needs a writable buffer and gets the full length, because the line may carry a
    // NUL of its own. The text is taken afterwards and ends at the first NUL left in the buffer.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    joins = JoinTextLines(buffer.data(), int(line.size()));
    text = buffer.data();
    return true;
}

// The colour, widths and arrow style of a record's head line; a colour given stays for the
// records after it. A line of five numbers gives the arrow style in 32nds: the drawing takes a
// fifth number below 1 as none, the picture one that is not above 0.
void ApplyRecordStyle(EntityRecord& record, const double* t, int n, int code,
                      std::uint32_t& lastColor, bool picture)
{
    // Red goes in the lowest byte: 255 128 0 gives 0x020080FF. A record with fewer than 12
    // numbers, and a mesh row whatever its length, takes the colour in force.
    if (n >= 12 && code != kMeshRow)
        lastColor = 0x02000000u | (std::uint32_t(ToInt(t[11], 0, 255, 0)) << 16) |
                    (std::uint32_t(ToInt(t[10], 0, 255, 0)) << 8) |
                    std::uint32_t(ToInt(t[9], 0, 255, 0));
    record.color = lastColor;
    record.attribute2 = n >= 3 ? ToFloat(t[2]) : 0.0f;
    record.lineWidth = n >= 4 ? ToFloat(t[3]) : 0.0f;
    // Six or more numbers give the style directly; exactly five give it in 32nds, so 64 becomes 2.
    // The limit 4095 divides to 127, the largest value the signed byte holds. A fifth number of
    // 0.5 is none (-1) for the drawing but style 0 for the picture. With fewer than five numbers
    // the record keeps its initial style.
    if (n >= 6) {
        record.arrowStyle = std::int8_t(ToInt(t[4], -128, 127, 0));
    } else if (n >= 5) {
        const bool none = picture ? !(t[4] > 0.0) : t[4] < 1.0;
        record.arrowStyle = none ? std::int8_t(-1) : std::int8_t(ToInt(t[4], 0, 4095, 0) / 32);
    }
}


} // namespace

bool AsciiLineReader::ReadLine(std::string& line)
{
    line.clear();
    // A last line without a line end still counts as a line; only a position at the end of the
    // text gives false.
    if (m_at >= m_text.size())
        return false;
    std::size_t end = m_at;
    while (end < m_text.size() && m_text[end] != '\n' && m_text[end] != '\r')
        ++end;
    // Characters beyond the room are dropped, but m_at moves to the real end of the line, so the
    // rest of a long line is not taken for the next one.
    line.assign(m_text.data() + m_at, std::min(end - m_at, kLineRoom));
    m_at = end;
    if (m_at < m_text.size()) {
        if (m_text[m_at] == '\n') {
            ++m_at;
        } else if (m_text.compare(m_at, 2, "\r\n") == 0) {
            // The pairs are tried before the lone CR. "A\r\r\nB" therefore gives A and B, whereas
            // "A\r\rB" gives A, an empty line and B.
            m_at += 2;
        } else if (m_text.compare(m_at, 3, "\r\r\n") == 0) {
            m_at += 3;
        } else {
            ++m_at;
        }
    }
    return true;
}

bool ParseAsciiSection(int code, const double* numbers, int count, double& readScale,
                       AsciiLineReader& file, bool opening, CTarvView* view, CTarvDoc* doc,
                       int insertCount)
{
    (void)numbers;
    // Without a document the block is handled as a merge, which returns before any branch that
    // writes to doc. The statements below use doc without a test on the strength of this.
    if (!doc)
        opening = false;
    CTarvApp& app = GetTarvApp();
    std::string line;
    double t[kNumbers];
    std::int16_t s[kNumbers];
    const int lines = LineCount(count);
    // The file's drawing unit scale gives the factor of a merge (never a division by zero).
    auto setReadScale = [&](double fileScale) {
        // The factor converts file units to document units: a document factor of 10 and a file
        // scale of 5 give 2. With two or more insertion points readScale stays untouched.
        if (doc && insertCount <= 1 && fileScale > 0.0 && std::isfinite(fileScale))
            readScale = doc->GetUnitsFactor() / fileScale;
    };
    auto setUnitScale = [&](double value) {
        // Zero, negative and non-finite scales are ignored, so the document's factor stays as it
        // was.
        if (value > 0.0 && std::isfinite(value))
            doc->SetUnitsFactor(value);
    };

    int n = 0;
    if (code == 40 || code == 41 || code == 42) {
        // These blocks open with the file's drawing unit scale.
        if (lines < 1)
            return true;
        if (!file.ReadLine(line))
            return false;
        n = Parse(line, t);
        // A merge takes the value as the file's scale and changes no setting. An opening
        // multiplies it by the readScale passed in for codes 40 and 41; code 42 is left for its
        // own branch, which first checks for a comment line.
        if (n > 0 && !opening)
            setReadScale(t[0]);
        else if (n > 0 && code != 42)
            setUnitScale(readScale * t[0]);
    }

    if (code == 42) {
        if (!opening)
            return SkipLines(file, lines - 1);
        if (n > 0 && FirstChar(line) != ';')
            setUnitScale(t[0]);
        // k counts lines and item counts settings, and they drift apart at comment lines and lines
        // without a number. If the block's third line starts with ';', item stays 2 and the fourth
        // line supplies the grid step.
        int item = 1;
        for (int k = 2; k <= lines; ++k) {
            if (!file.ReadLine(line))
                return false;
            n = Parse(line, t);
            // The font line has no number but holds its place (item 11).
            if (FirstChar(line) == ';' || (n < 1 && item != 11))
                continue;
            // One line holds four lights, so a quantity takes two lines: from is 0 for the first
            // and 4 for the second. Lights for which the line has no number keep their value.
            auto lights = [&](int from, auto set) {
                for (int i = 0; i < std::min(n, 4); ++i)
                    set(doc->lights[std::size_t(from + i)], float(ToFloat(t[i])));
            };
            switch (item) {
            case 1:
                app.LargeCursorStep = t[0];
                break;
            case 2:
                if (t[0] > 0.0)
                    doc->cursorGridStep = t[0];
                break;
            case 3:
                app.SystemSetting7 = std::int16_t(ToInt(t[0], -32768, 32767, 0));
                break;
            case 4:
                app.Text2DSize = t[0];
                break;
            case 5:
                app.Text2DAngle = t[0];
                break;
            case 6:
                SetPrintScale(t[0]);
                break;
            case 7:
                app.UnitsPerInch = t[0];
                break;
            case 8:
                doc->showAttributes = t[0] != 0.0 ? 1 : 0;
                break;
            case 9:
                doc->cursorGridOn = t[0] != 0.0 ? 1 : 0;
                break;
            case 10:
                app.LinearDimensionFormat = std::int16_t(ToInt(t[0], -32768, 32767, 0));
                break;
            case 12:
            case 13:
                lights(item == 12 ? 0 : 4, [](DocumentLight& l, float v) { l.angle1 = v; });
                break;
            case 14:
            case 15:
                lights(item == 14 ? 0 : 4, [](DocumentLight& l, float v) { l.angle2 = v; });
                break;
            case 16:
                // The on flags of all eight lights share one line, unlike the angles and
                // intensities around them.
                for (int i = 0; i < std::min(n, 8); ++i)
                    doc->lights[std::size_t(i)].on = t[i] != 0.0 ? 1 : 0;
                break;
            case 17:
            case 18:
                lights(item == 17 ? 0 : 4, [](DocumentLight& l, float v) { l.intensity = v; });
                break;
            default:
                // The font line and anything past item 18 end up here: they set nothing and only
                // move the counter on.
                break;
            }
            ++item;
        }
        return true;
    }

    if (code == 40)
        return SkipLines(file, lines - 1);

    if (code == 41) {
        if (!opening) {
            // No view-mode word of ours is 1: with several insertion points the scale stays.
            if (lines >= 2 && !file.ReadLine(line))
                return false;
            // One line went to the scale and one was read just above. Together with lines - 2 that
            // makes the whole block; a block of one line skips nothing.
            return SkipLines(file, std::max(lines - 2, 0));
        }
        // A step of 0 leaves the current one in place.
        if (n > 2 && t[2] != 0.0)
            app.LargeCursorStep = t[2];
        if (n > 3 && t[3] != 0.0)
            app.SmallCursorStep = t[3];
        if (lines < 2)
            return true;
        if (!file.ReadLine(line))
            return false;
        const int m = ParseShorts(line, s);
        // si(i) counts from 1, one above the array index, and gives 0 beyond the numbers the line
        // has.
        auto si = [&](int i) { return i <= m ? s[i - 1] : std::int16_t(0); };
        if (m >= 2)
            doc->screenGridPlane = si(2);
        if (m >= 3)
            doc->screenGridOn = si(3) != 0 ? 1 : 0;
        if (m >= 4)
            app.SystemSetting7 = si(4);
        if (m >= 5)
            doc->cursorGridOn = si(5) != 0 ? 1 : 0;
        if (m >= 6)
            app.LinearDimensionFormat = si(6);
        if (m >= 8)
            app.DimensionWord4 = si(8);
        if (m >= 9)
            app.DimensionArrowhead = si(9);
        if (m >= 11)
            app.LinearDimensionPrecision = si(11);
        if (m > 13) {
            app.AngularDimensionFormat = si(13);
            app.LinearDimensionPrecision = si(14);
        }
        if (m >= 15)
            app.DimensionWord9 = si(15);
        if (lines < 3)
            return true;
        if (!file.ReadLine(line))
            return false;
        n = Parse(line, t);
        if (n >= 1 && t[0] > 0.0)
            doc->screenGridSpacing = t[0];
        if (n >= 2 && t[1] > 0.0)
            app.Text2DSize = t[1];
        if (n >= 3)
            app.Text2DAngle = t[2];
        if (n >= 4)
            SetPrintScale(t[3]);
        if (n >= 5 && t[4] > 0.0)
            doc->cursorGridStep = t[4];
        if (n >= 6)
            app.DimensionReal9 = t[5];
        if (lines < 4)
            return true;
        if (lines != 9)
            return SkipLines(file, lines - 3);
        if (!SkipLines(file, 3) || !file.ReadLine(line))
            return false;
        AssignLeading(line, {&app.DimensionSize, &app.DimensionReal1, &app.DimensionReal2,
                             &app.DimensionStyleFactor, &app.DimensionOverShoot});
        if (!file.ReadLine(line))
            return false;
        AssignLeading(line, {&app.DimensionGap, &app.DimensionReal6, &app.DimensionReal7,
                             &app.DimensionReal8});
        if (!file.ReadLine(line))
            return false;
        const int k = ParseShorts(line, s);
        // Starts at the third number. These values come last in the block, so they replace the
        // formats and the precision taken from its second line.
        if (k >= 3)
            app.LinearDimensionFormat = s[2];
        if (k >= 4)
            app.AngularDimensionFormat = s[3];
        if (k >= 5)
            app.LinearDimensionPrecision = s[4];
        if (k >= 6)
            app.AngularDimensionPrecision = s[5];
        if (k >= 7)
            app.DimensionTextPosition = s[6];
        return true;
    }

    // Block 20: the short form ends with a '*' line as its third.
    std::string second;
    if (!file.ReadLine(line))
        return false;
    double first[kNumbers];
    const int firstCount = Parse(line, first);
    // The form shows only on the third line, so three lines are read before anything is applied.
    if (!file.ReadLine(second) || !file.ReadLine(line))
        return false;
    double unit[kNumbers];
    const int unitCount = Parse(second, unit);
    const bool shortForm = FirstChar(line) == '*';
    if (!opening) {
        if (!shortForm) {
            if (!SkipLines(file, 9))
                return false;
            for (int i = 0; i < 40; ++i) {
                if (!file.ReadLine(line))
                    return false;
                if (FirstChar(line) == '*')
                    break;
            }
        }
        // The scale is set only once the block's lines are behind, so a block cut off by the end
        // of the file leaves readScale alone.
        if (unitCount > 0)
            setReadScale(unit[0]);
        return true;
    }
    if (firstCount > 0 && first[0] > 0.0)
        app.LargeCursorStep = first[0];
    if (shortForm) {
        if (unitCount > 0)
            setUnitScale(unit[0]);
        return true;
    }
    // The long legacy form, line by line from its third line.
    n = Parse(line, t);
    if (n > 0 && t[0] > 0.0)
        doc->cursorGridStep = t[0];
    // k is the line's number within the block. Lines without a case, such as 8, 9 and 12, are read
    // and dropped to keep the numbering right.
    for (int k = 4; k <= 23; ++k) {
        if (!file.ReadLine(line))
            return false;
        n = Parse(line, t);
        const int m = ParseShorts(line, s);
        if (k == 13 && FirstChar(line) == '*')
            return true;
        switch (k) {
        case 4:
            if (m > 0)
                app.SystemSetting7 = s[0];
            break;
        case 5:
            if (n > 0)
                app.Text2DSize = t[0];
            break;
        case 6:
            if (n > 0)
                app.Text2DAngle = t[0];
            break;
        case 7:
            if (n > 0)
                SetPrintScale(t[0]);
            break;
        case 10:
            if (m > 0)
                doc->showAttributes = s[0] != 0 ? 1 : 0;
            break;
        case 11:
            // Here the scale is multiplied by the readScale passed in, while the short form takes
            // its unit as it stands.
            if (n > 0)
                setUnitScale(readScale * t[0]);
            break;
        case 14:
            if (m > 0)
                doc->cursorGridOn = s[0] != 0 ? 1 : 0;
            break;
        case 21:
            if (FirstChar(line) == '*')
                k = 23; // no dimension lines: the camera part follows
            else if (m > 0)
                app.LinearDimensionFormat = s[0];
            break;
        default:
            break;
        }
    }
    if (!file.ReadLine(line))
        return false;
    n = Parse(line, t);
    // Reads one line and hands up to eight numbers to the lights in order. False means the file
    // ended before the line; lights without a number stay as they are.
    auto lightLine = [&](auto set) {
        if (!file.ReadLine(line))
            return false;
        const int m = Parse(line, t);
        for (int i = 0; i < std::min(m, 8); ++i)
            set(doc->lights[std::size_t(i)], t[i]);
        return true;
    };
    // A '*' here means that neither a camera nor a light part follows. Otherwise a line with fewer
    // than two numbers announces a single line of intensities, and a longer one opens the camera
    // part.
    if (FirstChar(line) != '*') {
        if (n < 2) {
            if (!lightLine([](DocumentLight& l, double v) { l.intensity = ToFloat(v); }))
                return false;
        } else {
            // The file's scale is brought to the document's units and taken only when the product
            // is above 0. Without a view the camera lines are still read, but nothing is set from
            // them.
            if (view && t[0] * doc->GetUnitsFactor() > 0.0)
                view->scale = t[0] * doc->GetUnitsFactor();
            for (int k = 0; k < 2; ++k) {
                if (!file.ReadLine(line))
                    return false;
                if (Parse(line, t) > 0 && view)
                    (k == 0 ? view->elevation : view->azimuth) = t[0];
            }
            for (int k = 0; k < 4; ++k) {
                if (!file.ReadLine(line))
                    return false;
                const int m = Parse(line, t);
                for (int i = 0; i < std::min(m, 4); ++i) {
                    // Passes 0 and 1 give the first angle of lights 0 to 3 and 4 to 7, passes 2
                    // and 3 the second angle. Pass 3 with i = 2 reaches light 6.
                    DocumentLight& l = doc->lights[std::size_t((k % 2) * 4 + i)];
                    (k < 2 ? l.angle1 : l.angle2) = ToFloat(t[i]);
                }
            }
            // The on line stands before the intensity line in the file, and || keeps that order.
            // It also stops at the first line that is not there.
            if (!lightLine([](DocumentLight& l, double v) { l.on = v != 0.0 ? 1 : 0; }) ||
                !lightLine([](DocumentLight& l, double v) { l.intensity = ToFloat(v); }))
                return false;
        }
        // Passes over what is left up to the closing '*'. A file that ends before it counts as cut
        // inside the block.
        for (;;) {
            if (!file.ReadLine(line))
                return false;
            if (FirstChar(line) == '*')
                break;
        }
    }
    return true;
}

namespace {

// Passes over a section that holds no entity, applying nothing (layer names, materials, legacy
// and settings blocks): true when code opens one, ended then telling that the file ended in it.
bool SkipSection(AsciiLineReader& file, int code, int count, int numbers, const double* t,
                 bool& ended)
{
    switch (code) {
    case 23:
    case 25:
    case 27:
    case 28:
    case 50:
        ended = !SkipLines(file, LineCount(count));
        return true;
    case 29:
    case 30:
        ended = !SkipLegacyBlock(file, code, count);
        return true;
    default:
        break;
    }
    // False means that no line was consumed, so the caller still has the whole record in front of
    // it.
    if (!IsSettingsBlock(code, numbers))
        return false;
    // The full parser runs with no document and a throwaway scale, so skipping consumes exactly
    // the lines that a merge would.
    double readScale = 1.0;
    ended = !ParseAsciiSection(code, t, count, readScale, file, false, nullptr, nullptr, 0);
    return true;
}

} // namespace

int CTarvRetrieveAscii::ReadDrawing(const std::string& path, const PointRecord* insert,
                                    int insertCount)
{
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes)
        return 0;
    // The text is a view into bytes, which has to live until the read returns.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return ReadDrawingText(text, HasExtension(path, "tv2"), insert, insertCount);
}

int CTarvRetrieveAscii::ReadDrawingText(std::string_view text, bool twoD, const PointRecord* insert,
                                        int insertCount)
{
    CTarvDoc& doc = *m_doc;
    m_reportFlags = 0;
    m_foundHeader = false;
    m_damaged = false;
    m_cutShort = false;
    // Only the file-open command on a document without a server item takes over the file's
    // settings and layer names. Any other read merges into what is there and leaves the settings
    // alone, apart from adapting the scale.
    const bool opening = doc.GetRunningCommand() == kCommandFileOpen && !doc.hasServerItem;
    if (opening) {
        doc.ClearSolidIds();
        doc.ClearGroupIds();
    }
    drawing_file::FileIdMerge ids(doc);
    // Used only for its material bookkeeping. BeginFileMaterials has to come before the first
    // material line, which asks it for the first index.
    CTarvRetrieveBinary materials(&doc);
    materials.BeginFileMaterials();

    AsciiLineReader file(text);
    double t[kNumbers];
    int n = 0;
    if (!FindHeader(file, t, n))
        return 1;
    m_foundHeader = true;
    // A null insert means no insertion point, whatever count was given.
    insertCount = insert ? std::clamp(insertCount, 0, 3) : 0;
    DrawingPlacement placement;
    placement.insertCount = insertCount;
    for (int i = 0; i < insertCount; ++i)
        placement.insert[i] = insert[i];
    // The header gives a corner and sizes, with z and its depth in the sixth and seventh number. A
    // shorter header puts the box at z = 0. Compute has to run again whenever the reference points
    // or the scale change further down.
    placement.box[0] = t[0];
    placement.box[1] = t[1];
    placement.box[2] = t[2];
    placement.box[3] = t[3];
    placement.box[4] = n >= 7 ? t[5] : 0.0;
    placement.box[5] = n >= 7 ? t[6] : 0.0;
    placement.Compute();

    // Fetched before the pending path is cleared below; afterwards the call would give the
    // document's own path.
    const std::string path = GetDocumentFilePath(doc);
    CTarvView* view =
        opening ? LoadViewParameterFile(doc, path, 'A', twoD) : GetDocumentActiveView(doc);
    doc.pendingPath.clear();
    // Without a view the read ends here with 1 and no entity stored.
    if (!view)
        return 1;
    PrepareViewsForRead(doc, *view);

    int currentLayer = doc.GetCurrentLayer();
    // The colour for records that come before the first one with a colour of its own: black, with
    // the same top byte as the others.
    std::uint32_t lastColor = 0x02000000;
    drawing_file::PendingMesh mesh;
    std::vector<double> x, y, z;
    std::string line;
    double p[kNumbers];
    bool damaged = false;

    int code = 0;
    int count = 0;
    while (NextRecordLine(file, m_reportFlags, line, t, n, code, count, &m_cutShort)) {
        if (code == 50 || code == 25) {
            const int lines = LineCount(count);
            const int first = materials.GetFirstMaterial();
            for (int i = 0; i < lines && !damaged; ++i) {
                if (!file.ReadLine(line)) {
                    damaged = true;
                    break;
                }
                const int m = Parse(line, p);
                // Only the first six elements are padded, because the later ones are used when the
                // line has more than ten numbers.
                for (int k = m; k < 6; ++k)
                    p[k] = 0.0;
                const int index = first + i;
                if (!doc.SetMaterialByte0(index, NearestByte(p[0] * 100.0)))
                    break;
                // Fractions are kept as percent in a byte, so 0.5 becomes 50. The third value is
                // kept in fifths, so 640 becomes 128.
                doc.SetMaterialByte1(index, NearestByte(p[1] * 100.0));
                doc.SetMaterialByte2(index, NearestByte(p[2] / 5.0));
                doc.SetMaterialByte3(index, NearestByte(p[3] * 100.0));
                // A code-25 line sets the texture only with exactly six numbers, a code-50 line
                // with six or more.
                if ((code == 50 && m > 5) || (code == 25 && m == 6)) {
                    doc.SetMaterialTextureScale(index, NearestByte(p[4] * 100.0));
                    doc.SetMaterialTexture(index, NearestByte(p[5]));
                }
                if (code == 50 && m > 10) {
                    doc.SetMaterialColor(index, std::uint32_t(NearestByte(p[6])) |
                                                    (std::uint32_t(NearestByte(p[7])) << 8) |
                                                    (std::uint32_t(NearestByte(p[8])) << 16));
                    doc.SetMaterialByte9(index, NearestByte(p[9]));
                    doc.SetMaterialByte10(index, NearestByte(p[10]));
                }
                // The file has no names: a material is matched by its bytes or named anew.
                doc.SetMaterialName(index, "");
                materials.SetMaterialsPending();
            }
            // Done at the end of the section, so the material map is ready for the entities that
            // follow.
            materials.CommitPendingMaterials();
            // Handing the document's flags over makes NextRecordLine report them and stop before
            // it takes another line.
            if (doc.GetStoreErrorFlags() != 0)
                m_reportFlags = doc.GetStoreErrorFlags();
            if (damaged)
                break;
            continue;
        }
        if (code == 0) {
            PointRecord refs[3];
            int kept = 0;
            if (!ReadReferenceLines(file, count, true, refs, kept)) {
                damaged = true;
                break;
            }
            // Reference points matter only when there is an insertion point to bring them to.
            // Collapsing sets how many count, and the placement is worked out anew from them.
            if (insertCount > 0 && kept > 0) {
                placement.refCount = CollapseReferencePoints(refs, kept);
                std::copy(refs, refs + 3, placement.refs);
                placement.Compute();
            }
            continue;
        }
        if (code == 21) {
            // The layer number is in the low byte of the count, so 257 means layer 1. Zero means
            // the document's current layer. No further lines belong to this record.
            const int layer = count & 0xFF;
            currentLayer = layer == 0 ? doc.GetCurrentLayer() : layer;
            continue;
        }
        if (code == 23) {
            const int lines = LineCount(count);
            for (int i = 0; i < lines; ++i) {
                if (!file.ReadLine(line)) {
                    damaged = true;
                    break;
                }
                // Names are taken only on opening, for as many layers as the table has, cut at a
                // NUL and at 20 characters. The other lines are read just to pass them.
                if (opening && i < LayerTable::kLayers)
                    doc.SetLayerName(i, std::string(line.c_str()).substr(0, 20).c_str());
            }
            if (damaged)
                break;
            continue;
        }
        if (IsSettingsBlock(code, n)) {
            // A copy is handed in, so the placement is computed again only when the block really
            // changed the scale.
            double readScale = placement.readScale;
            if (!ParseAsciiSection(code, t, count, readScale, file, opening, view, &doc,
                                   insertCount)) {
                damaged = true;
                break;
            }
            if (readScale != placement.readScale) {
                placement.readScale = readScale;
                placement.Compute();
            }
            // A block may have changed the view's scale and angles, so the matrix is rebuilt
            // before more entities are drawn.
            view->BuildViewMatrix();
            view->SavePreviousView();
            continue;
        }
        bool ended = false;
        // Codes 23, 25 and 50 and the settings blocks were dealt with above; what remains for this
        // call is 27 to 30.
        if (SkipSection(file, code, count, n, t, ended)) {
            if (ended) {
                damaged = true;
                break;
            }
            continue;
        }

        // An entity record of type code.
        const int type = code;
        const bool adds = count >= 0 && count <= kMaxEntityPoints && type <= 255;
        // The count of a mesh header is no number of point lines, so none are read for it.
        const int points = type == kMeshHeader ? 0 : std::max(count, 0);
        std::string entityText;
        int joins = 0;
        if (!ReadEntityLines(file, type, points, !twoD, x, y, z, entityText, joins)) {
            damaged = true;
            break;
        }
        bool inRange = true;
        // Checks the coordinates as read. They are checked again after placement, where a factor
        // of 1000 would carry an acceptable 1e18 to 1e21.
        for (int i = 0; i < points; ++i)
            inRange = inRange && InRange(x[std::size_t(i)]) && InRange(y[std::size_t(i)]) &&
                      InRange(z[std::size_t(i)]);
        if (!adds || !inRange)
            continue; // read to stay in step; nothing of it can be stored

        // The mesh tracker learns of the record before the checks below can still drop it.
        mesh.Follow(doc, type, count);

        EntityRecord record;
        std::uint16_t entityType = std::uint16_t(type);
        int pointCount = count;
        ApplyRecordStyle(record, t, n, type, lastColor, false);
        if (type != kMeshHeader) {
            for (int i = 0; i < pointCount; ++i) {
                const std::size_t k = std::size_t(i);
                placement.Apply(x[k], y[k], z[k]);
                inRange = inRange && InRange(x[k]) && InRange(y[k]) && InRange(z[k]);
            }
            if (!inRange)
                continue; // placed beyond what a file carries
            // Runs on the placed coordinates. CompleteFilePoints may change the type, the number
            // of points and the text, so the record's fields are filled in only afterwards.
            if (type == 16)
                PlaceArcEndOnCircleXYZ(x.data(), y.data(), z.data(), pointCount);
            else
                CompleteFilePoints(doc, view, record, entityType, x.data(), y.data(), z.data(),
                                   pointCount, entityText, joins);
            if (pointCount == 0 && EntityTypeHasPoints(entityType))
                continue;
            if (!doc.AppendPointsXYZ(x.data(), y.data(), z.data(), pointCount)) {
                // If the document names no error, the points flag stands in for it. Some bit has
                // to be set for the read to stop at the next head line.
                m_reportFlags = doc.GetStoreErrorFlags() ? doc.GetStoreErrorFlags()
                                                         : StoreErrorFlags(kStoreErrorPoints);
                continue;
            }
        }
        record.type = entityType;
        record.pointCount = std::uint8_t(pointCount & 0xFF);
        // The entity's points were appended last: with 120 points in the store and 4 of its own,
        // the first is 116. A mesh header owns none and gets -1.
        record.firstPoint = type == kMeshHeader ? -1 : doc.GetPointCount() - pointCount;
        record.stringId = 0;
        record.layer = std::uint8_t(currentLayer);
        record.state = doc.GetRunningCommand() == kCommandSelectLoad ? 1 : 0;
        const int solid = n >= 7 ? ToInt(t[6], 0, 32767, 0) : 0;
        const int group = n >= 9 ? ToInt(t[8], 0, 32767, 0) : 0;
        record.solid = std::uint16_t(solid);
        record.group = std::uint16_t(group);
        // Comes after the solid and group numbers are set and before the record is stored.
        ids.Note(doc, record);
        const std::vector<int>& map = materials.GetMaterialMap();
        // The thirteenth number is the file's own material index. A record without it uses the
        // layer number, so one on layer 5 takes entry 5 of the map. An index outside the map or
        // the document's materials gives material 0.
        const int m = n >= 13 ? ToInt(t[12], 0, 65535, -1) : currentLayer;
        int material = m >= 0 && m < int(map.size()) ? map[std::size_t(m)] : 0;
        if (material < 0 || material >= doc.GetMaterialCount())
            material = 0;
        record.material = std::uint16_t(material);
        record.smooth = n >= 14 ? std::uint8_t(ToInt(t[13], 0, 255, 1)) : 1;

        // The type as read goes along beside the record, whose type may have been converted. A
        // refusal gives a negative index, and flags set here end the loop at its next turn.
        const std::int32_t added =
            drawing_file::StoreFileEntity(doc, record, entityText, type, m_reportFlags);
        if (added < 0)
            continue;
        // The tracker answers with the entity to draw now, or with a negative number when there is
        // nothing to draw yet.
        if (const std::int32_t shown = mesh.ToDraw(type, added); shown >= 0)
            DrawOrEraseEntity(doc, shown, 0, 1, 0);
    }

    // An unfinished mesh counts as damage even when the lines ended cleanly. The flag is read
    // before Drop deals with that mesh.
    m_damaged = damaged || mesh.open;
    mesh.Drop(doc);
    ids.Finish(doc);
    // Takes back the loading mark that PrepareViewsForRead may have set.
    doc.loadingMark = 0;
    return 1;
}

int CTarvRetrieveAscii::ReadSelection(const std::string& path, InsertAnchors& anchors)
{
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes)
        return 0;
    return ReadSelectionText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), anchors,
        HasExtension(path, "tv2"));
}

int CTarvRetrieveAscii::ReadSelectionText(std::string_view text, InsertAnchors& anchors, bool twoD)
{
    AsciiLineReader file(text);
    double t[kNumbers];
    int n = 0;
    if (!FindHeader(file, t, n))
        return 0;
    const bool threeD = n >= 7 && !twoD;
    // The far corner is the near one plus the sizes: 10 20 30 40 gives a box from (10, 20) to (40,
    // 60). The w of both corners is kept.
    anchors.boxMin = {t[0], t[1], threeD ? t[5] : 0.0, anchors.boxMin.w};
    anchors.boxMax = {t[0] + t[2], t[1] + t[3], threeD ? t[5] + t[6] : 0.0, anchors.boxMax.w};
    std::string line;
    StoreErrorFlags noStore = 0; // nothing is stored
    PointRecord refs[3];
    int found = 0;
    int code = 0;
    int count = 0;
    bool ended = false;
    while (!ended && NextRecordLine(file, noStore, line, t, n, code, count)) {
        if (code > 50)
            continue;
        if (code == 0) {
            // The result is not needed: points read before the file ended still serve as anchors,
            // and found tells how many there are.
            ReadReferenceLines(file, count, !twoD, refs, found);
            break;
        }
        // The material table comes before the reference points.
        if (!SkipSection(file, code, count, n, t, ended))
            break; // a layer line or an entity record: no reference points follow
    }
    // Also called with found at 0, when only the header's box is there to go by.
    SetScanAnchors(anchors, refs, found);
    return 1;
}

int ReadAsciiDrawing(CTarvDoc& doc, const std::string& path, const PointRecord* insert,
                     int insertCount)
{
    CTarvRetrieveAscii reader(&doc);
    if (!reader.ReadDrawing(path, insert, insertCount) || !reader.FoundHeader())
        return 0;
    // Damage is reported ahead of a full store when both are noted.
    return reader.WasDamaged() ? 2 : reader.WasCutShort() ? 3 : 1;
}

void CTarvRetrieveAscii::DrawPreview(const std::string& path, DeviceContext& dc,
                                     const DCRect& client)
{
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes)
        return;
    DrawPreviewText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                    dc, client);
}

void CTarvRetrieveAscii::DrawPreviewText(std::string_view text, DeviceContext& dc,
                                         const DCRect& client)
{
    CTarvDoc& doc = *m_doc;
    CTarvView* view = GetDocumentActiveView(doc);
    if (!view)
        return;
    AsciiLineReader file(text);
    double t[kNumbers];
    int n = 0;
    if (!FindHeader(file, t, n))
        return;
    // Saved before the painter fits the view to the file's box. The early returns stand above this
    // line, so a later exit has to pass the restoring lines at the end.
    const double scale = view->scale;
    const double centreX = view->windowCenterX;
    const double centreY = view->windowCenterY;
    PreviewPainter painter(doc, *view, dc, client);
    const double z0 = n >= 7 ? t[5] : 0.0;
    // A header without z gets a depth of 1 instead of a flat box.
    const double z1 = n >= 7 ? t[5] + t[6] : 1.0;
    painter.FitBox(t[0], t[1], z0, t[0] + t[2], t[1] + t[3], z1);
    doc.loadingMark = 0;
    painter.Prepare();

    std::uint32_t lastColor = 0x02000000;
    std::string line;
    std::vector<double> x, y, z;
    std::vector<PointRecord> points;
    int code = 0;
    int count = 0;
    while (NextRecordLine(file, m_reportFlags, line, t, n, code, count)) {
        if (code == 21)
            continue; // a layer line
        if (code == 0) {
            if (!SkipLines(file, LineCount(count)))
                break;
            continue;
        }
        bool ended = false;
        if (SkipSection(file, code, count, n, t, ended)) {
            if (ended)
                break;
            continue;
        }
        // An entity record: more points than an entity holds end the picture.
        if (count < 0 || count > kMaxEntityPoints || code > 255)
            break;
        const int pointCount = code == kMeshHeader ? 0 : count;
        std::string entityText;
        int joins = 0;
        // No extension is known for a bare text, so z is kept as the lines give it.
        if (!ReadEntityLines(file, code, pointCount, true, x, y, z, entityText, joins))
            break;
        EntityRecord record;
        std::uint16_t type = std::uint16_t(code);
        int drawn = pointCount;
        ApplyRecordStyle(record, t, n, code, lastColor, true);
        // These conversions work in place and may change the type and the number of points, so the
        // record and the point list are filled from type and drawn afterwards. The coordinates are
        // drawn as read, without a placement.
        if (code == 16)
            PlaceArcEndOnCircleXYZ(x.data(), y.data(), z.data(), drawn);
        else if (code == 18)
            ConvertLegacyLinearDimension(type, x.data(), y.data(), z.data(), drawn, entityText);
        else if (code == 3 && drawn < 4 && joins == 0)
            FitFileTextBox(doc, view, record, entityText, x.data(), y.data(), z.data(), drawn);
        record.type = type;
        // A mesh header keeps the count from its line although it brings no points.
        record.pointCount = std::uint8_t(code == kMeshHeader ? count : drawn);
        points.resize(std::size_t(drawn));
        for (int i = 0; i < drawn; ++i)
            points[std::size_t(i)] = {x[std::size_t(i)], y[std::size_t(i)], z[std::size_t(i)], 1.0};
        if (code != kMeshHeader && drawn == 0)
            continue; // nothing to draw
        painter.Draw(record, points.data(), entityText);
    }
    // A picture that stopped early comes through here as well. The matrix is rebuilt last, so it
    // fits the restored scale and centre.
    view->scale = scale;
    view->windowCenterX = centreX;
    view->windowCenterY = centreY;
    view->BuildViewMatrix();
}
