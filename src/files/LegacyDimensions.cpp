// Legacy dimension records (types 18 and 19) of drawing files and the joining of text lines.
#include "files/LegacyDimensions.h"

#include <cmath>
#include <cstring>

#include "geometry/Kernel.h"
#include "geometry/Polygon.h"
#include "geometry/PlaneRotation.h"

namespace {

// Converts old dimension records to the current point layout and back, and joins the pieces of a
// text read from a file. The two conversions from the old layout work in place on the caller's
// coordinate arrays and replace type and text once the points are done, so a refused record stays
// as it was. The way back rearranges the points alone. Converted dimensions take a default text
// built here, with the same separator that the joining of lines puts between pieces.
constexpr char kLineSeparator = 20;

struct V3 {
    double x, y, z;
};

V3 At(const double* x, const double* y, const double* z, int i) { return {x[i], y[i], z[i]}; }
void Put(double* x, double* y, double* z, int i, V3 v)
{
    x[i] = v.x;
    y[i] = v.y;
    z[i] = v.z;
}
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Mul(V3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double Length(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// a scaled by f / |a|; nothing for a zero vector (a degenerate legacy record).
V3 Along(V3 a, double f)
{
    const double length = Length(a);
    return length > 0.0 ? Mul(a, f / length) : V3{0.0, 0.0, 0.0};
}

// The control characters are appended one by one because a hex escape in a literal takes in every
// hex digit after it: "\x05C" would be a single escape.
std::string StyleText(const char* codes, const char* fixedTail)
{
    std::string text = codes;
    text += "000050";
    text += '\x05';
    text += 'C';
    text += '\x07';
    text += "100";
    text += kLineSeparator;
    text += fixedTail;
    return text;
}

} // namespace

std::string DefaultLinearDimensionText()
{
    // The closing 0 is required, as StyleText reads the codes as a C string.
    static const char kCodes[] = {43, 41, 41, 40, 41, 41, 41, 43, 44, 40, 41, 40, 43, 0};
    return StyleText(kCodes, "4000000034Arial");
}

std::string DefaultAngularDimensionText()
{
    static const char kCodes[] = {42, 41, 40, 43, 41, 43, 0};
    return StyleText(kCodes, "4000000034Arial");
}

int ConvertLegacyLinearDimension(uint16_t& type, double* x, double* y, double* z, int& count,
                                 std::string& text)
{
    if (count < 8)
        return 0;
    // All eight points are copied first, since the results go back into the same arrays.
    V3 legacy[8];
    for (int i = 0; i < 8; ++i)
        legacy[i] = At(x, y, z, i);
    // The distance between the last two old points is the text height; those points are then
    // replaced.
    const double th = Length(Sub(legacy[7], legacy[6]));
    const V3 middle = Mul(Add(legacy[0], legacy[1]), 0.5);
    const V3 ext1 = Sub(legacy[2], legacy[3]);
    const V3 ext2 = Sub(legacy[4], legacy[5]);
    const V3 dimLine = Sub(legacy[0], legacy[1]);

    V3 out[12];
    out[0] = Add(legacy[2], Along(ext1, 8.0));
    out[1] = Add(legacy[4], Along(ext2, 8.0));
    out[2] = legacy[2];
    out[3] = legacy[3];
    out[4] = legacy[4];
    out[5] = legacy[5];
    out[7] = legacy[0];
    out[9] = legacy[1];
    // The inner ends leave a gap for the text. With height 16 each lies 36.8 from the middle: a
    // line from 100 to 0 gets them at 86.8 and 13.2. On a line shorter than 73.6 they fall beyond
    // its ends.
    out[6] = Add(middle, Along(dimLine, 2.3 * th));
    out[8] = Sub(middle, Along(dimLine, 2.3 * th));
    out[10] = Add(middle, Along(ext1, th / 2.0));
    out[11] = Sub(middle, Along(ext1, th / 2.0));
    for (int i = 0; i < 12; ++i)
        Put(x, y, z, i, out[i]);
    count = 12;
    type = 75;
    text = DefaultLinearDimensionText();
    return 1;
}

int ConvertLegacyAngularDimension(uint16_t& type, double* x, double* y, double* z, int count,
                                  std::string& text)
{
    if (count < 9)
        return 0;
    PointRecord points[9];
    for (int i = 0; i < 9; ++i)
        points[i] = PointRecord{x[i], y[i], z[i], 1.0};
    PlaneRotation rotation;
    // This comes before any write to the arrays, so a failure leaves the record unchanged.
    if (!PlaneOfPoints(points, 3, &rotation, 1))
        return 0;
    const double th = Length(Sub(At(x, y, z, 8), At(x, y, z, 7)));
    // Only points 0 to 6 go into the plane; 7 and 8 are computed there, and all nine are turned
    // back together.
    RotatePointsToPlane(points, 7, rotation, -1, 0.0);
    const PointRecord& vertex = points[0];
    double t1 = 0.0;
    double t2 = 0.0;
    AngleOfVector2D(points[1].x - vertex.x, points[1].y - vertex.y, &t1);
    AngleOfVector2D(points[2].x - vertex.x, points[2].y - vertex.y, &t2);
    const double bisector = (t1 + t2) / 2.0;
    const double r = std::hypot(points[1].x - vertex.x, points[1].y - vertex.y);
    const double c = std::cos(bisector);
    const double s = std::sin(bisector);
    // The text points lie on the bisector, one text height apart. Arms at 30 and 90 degrees with
    // radius 50 and height 16 put them at 60 degrees, 58 and 74 from the vertex.
    points[7] = {vertex.x + c * (r + th / 2.0), vertex.y + s * (r + th / 2.0), vertex.z, 1.0};
    points[8] = {vertex.x + c * (r + 3.0 * th / 2.0), vertex.y + s * (r + 3.0 * th / 2.0),
                 vertex.z, 1.0};
    RotatePointsFromPlane(points, 9, rotation, 1, 0.0);
    for (int i = 0; i < 9; ++i)
        Put(x, y, z, i, {points[i].x, points[i].y, points[i].z});
    type = 74;
    text = DefaultAngularDimensionText();
    return 1;
}

// Points 2 to 5 keep their places and the line ends move from 7 and 9 to 0 and 1, the reverse of
// the linear conversion. Points 8 to 11 are left untouched; type and count are up to the caller.
int ToLegacyLinearDimension(PointRecord* points)
{
    const PointRecord tip1 = points[7];
    const PointRecord tip2 = points[9];
    const PointRecord e1 = points[2];
    const PointRecord e2 = points[3];
    const PointRecord e3 = points[4];
    const PointRecord e4 = points[5];
    points[0] = tip1;
    points[1] = tip2;
    points[2] = e1;
    points[3] = e2;
    points[4] = e3;
    points[5] = e4;
    points[6] = PointRecord{16.0, 0.0, 0.0, 1.0};
    points[7] = PointRecord{0.0, 0.0, 0.0, 1.0};
    return 1;
}

int JoinTextLines(char* buffer, int size)
{
    if (size < 0)
        size = 0;
    int joins = 0;
    for (;;) {
        // After each join the NUL is gone, so the length now runs on through the next piece. "AB",
        // NUL, "CD", CR, LF, NUL gives lengths 2 and 7, and ends as AB and CD with one separator.
        const int n = int(strnlen(buffer, std::size_t(size) + 1));
        // At most one byte is left before position size, so joining stops and the end is set
        // there.
        if (n >= size - 1) {
            buffer[size] = '\0';
            break;
        }
        if (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) {
            buffer[n - 1] = '\0';
            break;
        }
        if (joins == 2)
            return joins;
        buffer[n] = kLineSeparator;
        ++joins;
    }
    const int n = int(strnlen(buffer, std::size_t(size) + 1));
    // Takes the CR left over from a CR LF pair, or one line end of a full buffer.
    if (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r'))
        buffer[n - 1] = '\0';
    return joins;
}
