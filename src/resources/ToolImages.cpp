// The program's button pictures, drawn from the text table images/tools.txt.
#include "resources/ToolImages.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

#include "platform/RasterDC.h"
#include "resources/ResourceData.h"

namespace {

// Turns a line-based drawing language into bitmaps in two stages. Parser takes one line at a time
// and fills a ToolImageTable with strips, pictures and their steps, checking word counts and
// ranges so that RunOps can rely on how many values a step holds. RenderToolPicture then replays
// the steps of each image on a RasterDC, one cell beside the next. The getters at the end share
// one table, parsed at the first call, and a cache of finished bitmaps, so a picture is drawn once
// and its pointer stays good.
constexpr int kMaxPictureSize = 256;
constexpr int kMaxCoordinate = 1000;
constexpr int kMaxCopyDepth = 4;

struct NamedColor {
    std::string_view name;
    ColorRef color;
};

constexpr NamedColor kColors[] = {
    {"black", MakeRgb(0, 0, 0)},        {"white", MakeRgb(255, 255, 255)},
    {"silver", MakeRgb(192, 192, 192)}, {"grey", MakeRgb(128, 128, 128)},
    {"dark", MakeRgb(64, 64, 64)},      {"red", MakeRgb(255, 0, 0)},
    {"maroon", MakeRgb(128, 0, 0)},     {"green", MakeRgb(0, 128, 0)},
    {"lime", MakeRgb(0, 255, 0)},       {"blue", MakeRgb(0, 0, 255)},
    {"navy", MakeRgb(0, 0, 128)},       {"yellow", MakeRgb(255, 255, 0)},
    {"olive", MakeRgb(128, 128, 0)},    {"teal", MakeRgb(0, 128, 128)},
    {"cyan", MakeRgb(0, 255, 255)},     {"magenta", MakeRgb(255, 0, 255)},
    {"purple", MakeRgb(128, 0, 128)},   {"orange", MakeRgb(255, 160, 0)},
    {"brown", MakeRgb(160, 96, 32)},    {"sky", MakeRgb(160, 200, 255)},
    {"mint", MakeRgb(160, 224, 160)},   {"cream", MakeRgb(255, 240, 176)},
};

// The words are views into line, not copies; the "text" step depends on this to find where its
// text begins.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// The whole word must be a number within low to high, so "12x" fails because parsing stops before
// its end. On failure out keeps its old value.
bool ParseInt(std::string_view word, int low, int high, int& out)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseColor(std::string_view word, ColorRef& out)
{
    if (word.size() == 7 && word[0] == '#') {
        unsigned rgb = 0;
        // Parsing stops at the first character that is not a hex digit, so "#12G456" ends early
        // and is refused by the test on end.
        const auto [end, ec] = std::from_chars(word.data() + 1, word.data() + 7, rgb, 16);
        if (ec != std::errc() || end != word.data() + 7)
            return false;
        out = MakeRgb(int(rgb >> 16), int(rgb >> 8), int(rgb));
        return true;
    }
    for (const NamedColor& c : kColors) {
        if (c.name == word) {
            out = c.color;
            return true;
        }
    }
    return false;
}

// The count rules for steps that consist of a word and plain numbers. A "poly" needs at least 6
// numbers, which is 3 points; 7 numbers are refused because pairs asks for an even count.
struct OpShape {
    std::string_view word;
    ToolImageOp::Kind kind;
    int minValues; // coordinates after the word
    int maxValues; // -1: any count
    bool pairs;    // an even count
};

constexpr OpShape kShapes[] = {
    {"line", ToolImageOp::Kind::Line, 4, -1, true},
    {"rect", ToolImageOp::Kind::Rect, 4, 4, false},
    {"poly", ToolImageOp::Kind::Poly, 6, -1, true},
    {"circle", ToolImageOp::Kind::Circle, 3, 3, false},
    {"ellipse", ToolImageOp::Kind::Ellipse, 4, 4, false},
    {"dot", ToolImageOp::Kind::Dot, 2, -1, true},
};

// Carries the state between lines: m_open tells whether the last strip or picture heading was
// accepted, and steps go to the last image of the last picture. Lines must therefore arrive in
// table order. The table is held by reference and has to outlive the parser.
class Parser {
public:
    Parser(ToolImageTable& table, std::vector<std::string>* errors)
        : m_table(table), m_errors(errors)
    {
    }

    void Line(int number, std::string_view line)
    {
        m_number = number;
        // A ';' starts a comment ('#' begins a colour).
        line = line.substr(0, line.find(';'));
        const std::vector<std::string_view> w = SplitWords(line);
        if (w.empty())
            return;
        if (w[0] == "strip")
            return Strip(w);
        if (w[0] == "picture")
            return Picture(w);
        if (w[0] == "image")
            return Image(w);
        ToolImage* image = Current();
        if (!image)
            return Error("a drawing step outside an image");
        // The step is built apart and appended only at the end of the method, so a line that fails
        // halfway leaves the image as it was.
        ToolImageOp op;
        if (w[0] == "pen" || w[0] == "fill") {
            op.kind = w[0] == "pen" ? ToolImageOp::Kind::Pen : ToolImageOp::Kind::Fill;
            const std::size_t most = op.kind == ToolImageOp::Kind::Pen ? 3 : 2;
            if (w.size() < 2 || w.size() > most)
                return Error("pen or fill takes a colour (and a pen a width)");
            if (w[1] == "none")
                op.none = true;
            else if (!ParseColor(w[1], op.color))
                return Error("unknown colour");
            // A fill stores this width as well, but only the pen step reads it when drawing.
            int width = 1;
            if (w.size() == 3 && !ParseInt(w[2], 1, 8, width))
                return Error("pen width outside 1 to 8");
            op.values.push_back(width);
        } else if (w[0] == "font") {
            op.kind = ToolImageOp::Kind::Font;
            int height = 0;
            if (w.size() < 2 || w.size() > 3 || !ParseInt(w[1], 4, 64, height) ||
                (w.size() == 3 && w[2] != "bold"))
                return Error("font takes a height 4 to 64 and perhaps \"bold\"");
            // RunOps reads these two as height and weight; 700 is the usual weight for bold and
            // 400 for normal.
            op.values = {height, w.size() == 3 ? 700 : 400};
        } else if (w[0] == "text") {
            op.kind = ToolImageOp::Kind::Text;
            int x = 0, y = 0;
            if (w.size() < 4 || !ParseInt(w[1], -kMaxCoordinate, kMaxCoordinate, x) ||
                !ParseInt(w[2], -kMaxCoordinate, kMaxCoordinate, y))
                return Error("text takes x, y and the text");
            op.values = {x, y};
            // The text is cut from the line and not joined from words, so inner blanks survive. In
            // "text 2 3 Save  as" the word "Save" starts at offset 9, and everything from there on
            // is taken with both blanks. Trailing blanks, such as those before a ';' comment, are
            // dropped below.
            const std::size_t from = std::size_t(w[3].data() - line.data());
            op.text = std::string(line.substr(from));
            while (!op.text.empty() &&
                   (op.text.back() == ' ' || op.text.back() == '\t' || op.text.back() == '\r'))
                op.text.pop_back();
        } else if (w[0] == "copy") {
            op.kind = ToolImageOp::Kind::Copy;
            if (w.size() != 2)
                return Error("copy takes one image: strip:id or a picture's name");
            // The reference is not looked up here but when the image is drawn, so it may name an
            // image that comes later in the table.
            op.text = std::string(w[1]);
        } else {
            const OpShape* shape = nullptr;
            for (const OpShape& s : kShapes)
                if (s.word == w[0])
                    shape = &s;
            if (!shape)
                return Error("unknown step");
            const int count = int(w.size()) - 1;
            if (count < shape->minValues || (shape->maxValues >= 0 && count > shape->maxValues) ||
                (shape->pairs && count % 2 != 0))
                return Error("wrong count of numbers");
            op.kind = shape->kind;
            for (std::size_t i = 1; i < w.size(); ++i) {
                int v = 0;
                if (!ParseInt(w[i], -kMaxCoordinate, kMaxCoordinate, v))
                    return Error("not a number in range");
                op.values.push_back(v);
            }
            // A circle's values are centre x, centre y and radius; the shared range check lets
            // negative numbers through, which are fine for the first two only.
            if (op.kind == ToolImageOp::Kind::Circle && op.values[2] < 0)
                return Error("negative radius");
        }
        image->ops.push_back(std::move(op));
    }

private:
    void Error(const char* what)
    {
        if (m_errors)
            m_errors->push_back("line " + std::to_string(m_number) + ": " + what);
    }

    // Gives null after a refused heading and in a strip that has no image line yet. The pointer is
    // good for the current line only, as a later image or picture can move the vectors' contents.
    ToolImage* Current()
    {
        if (m_table.pictures.empty() || !m_open)
            return nullptr;
        ToolPicture& p = m_table.pictures.back();
        return p.images.empty() ? nullptr : &p.images.back();
    }

    // The index at is where the optional colour would stand. Without that word the result is true
    // and p keeps its default background; more than one word there is an error.
    bool Background(const std::vector<std::string_view>& w, std::size_t at, ToolPicture& p)
    {
        if (w.size() > at + 1)
            return false;
        if (w.size() == at + 1 && !ParseColor(w[at], p.background))
            return false;
        return true;
    }

    void Strip(const std::vector<std::string_view>& w)
    {
        // Closing first means that the steps after a refused heading are reported as outside an
        // image and do not land in the picture before it.
        m_open = false;
        ToolPicture p;
        int number = 0;
        if (w.size() < 2 || !ParseInt(w[1], 1, 65535, number) || !Background(w, 2, p))
            return Error("strip takes its number and perhaps a background colour");
        p.name = std::string(w[1]);
        // Strips and pictures share one set of names, so a picture called "5000" would also block
        // strip 5000.
        if (m_table.Find(p.name))
            return Error("the strip is there already");
        p.strip = true;
        p.width = kToolImageWidth;
        p.height = kToolImageHeight;
        m_table.pictures.push_back(std::move(p));
        m_open = true;
    }

    void Picture(const std::vector<std::string_view>& w)
    {
        m_open = false;
        ToolPicture p;
        if (w.size() < 4 || !ParseInt(w[2], 1, kMaxPictureSize, p.width) ||
            !ParseInt(w[3], 1, kMaxPictureSize, p.height) || !Background(w, 4, p))
            return Error("picture takes a name, width, height and perhaps a background");
        p.name = std::string(w[1]);
        if (m_table.Find(p.name))
            return Error("the picture is there already");
        // A picture gets its single image at once, so steps may follow its heading directly, while
        // a strip waits for an "image" line.
        p.images.push_back(ToolImage{p.name, {}});
        m_table.pictures.push_back(std::move(p));
        m_open = true;
    }

    void Image(const std::vector<std::string_view>& w)
    {
        int id = 0;
        // The order matters: back() may be called only once the list is known to hold a picture.
        if (m_table.pictures.empty() || !m_table.pictures.back().strip || !m_open)
            return Error("an image outside a strip");
        if (w.size() != 2 || !ParseInt(w[1], 1, 65535, id))
            return Error("image takes a command id");
        m_table.pictures.back().images.push_back(ToolImage{std::string(w[1]), {}});
    }

    ToolImageTable& m_table;
    std::vector<std::string>* m_errors;
    int m_number = 0;
    bool m_open = false;
};

// Resolves the target of a copy step. "5000:120" looks for the image with key 120 in strip 5000,
// taking the first if the key is repeated; a name without a colon matches pictures only, never a
// strip. Null when nothing fits.
const ToolImage* FindImage(const ToolImageTable& table, std::string_view ref)
{
    const std::size_t colon = ref.find(':');
    if (colon == std::string_view::npos) {
        const ToolPicture* p = table.Find(ref);
        return p && !p->strip && !p->images.empty() ? &p->images.front() : nullptr;
    }
    const ToolPicture* p = table.Find(ref.substr(0, colon));
    if (!p)
        return nullptr;
    for (const ToolImage& image : p->images)
        if (image.key == ref.substr(colon + 1))
            return &image;
    return nullptr;
}

// The drawing tools in force while an image is drawn. penColor is kept apart from the pen because
// dots, text and the end pixel of a line are coloured directly and not through the selected pen.
struct DrawState {
    DCPen pen{PenStyle::Solid, 1, 0};
    DCBrush brush{true, 0};
    ColorRef penColor = 0;
    bool penNone = false;
};

// Replays the steps in order. A copied image runs with the same state, so a pen or fill it sets
// stays in force for the steps after the copy.
void RunOps(const ToolImageTable& table, const ToolImage& image, DeviceContext& dc, DrawState& s,
            int depth)
{
    auto selectPen = [&] { dc.SelectPen(s.penNone ? DCPen{PenStyle::Null, 1, 0} : s.pen); };
    for (const ToolImageOp& op : image.ops) {
        const std::vector<int>& v = op.values;
        switch (op.kind) {
        case ToolImageOp::Kind::Pen:
            s.penNone = op.none;
            s.pen = DCPen{PenStyle::Solid, v.empty() ? 1 : v[0], op.color};
            s.penColor = op.color;
            selectPen();
            break;
        case ToolImageOp::Kind::Fill:
            s.brush = DCBrush{op.none, op.color};
            dc.SelectBrush(s.brush);
            break;
        case ToolImageOp::Kind::Font: {
            DCFont font;
            font.face = "Arial";
            // By the GDI convention a negative height asks for the character height and a positive
            // one for the cell height.
            font.height = -v[0];
            font.weight = v[1];
            dc.SelectFont(font);
            break;
        }
        case ToolImageOp::Kind::Text:
            dc.SetTextColor(s.penColor);
            dc.SetBkMode(BK_TRANSPARENT);
            dc.TextOut(v[0], v[1], op.text);
            break;
        case ToolImageOp::Kind::Line: {
            std::vector<DCPoint> points;
            for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                points.push_back({v[i], v[i + 1]});
            // The end pixel below is set by colour and not by the pen, so without this exit "pen
            // none" would still leave a dot.
            if (s.penNone)
                break;
            dc.Polyline(points.data(), int(points.size()));
            // Pictures want the end pixel that the pixel rule leaves out.
            if (s.pen.width <= 1)
                dc.SetPixel(points.back().x, points.back().y, s.penColor);
            break;
        }
        case ToolImageOp::Kind::Rect:
            // The corners may be given in either order, and both are meant to be drawn; the
            // rectangle's right and bottom edges lie outside the shape, hence the + 1. "rect 10 8
            // 2 3" becomes {2, 3, 11, 9}.
            dc.Rectangle(DCRect{std::min(v[0], v[2]), std::min(v[1], v[3]),
                                std::max(v[0], v[2]) + 1, std::max(v[1], v[3]) + 1});
            break;
        case ToolImageOp::Kind::Ellipse:
            dc.Ellipse(DCRect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]) + 1,
                              std::max(v[1], v[3]) + 1});
            break;
        case ToolImageOp::Kind::Circle:
            // The centre pixel counts too, so the width is twice the radius plus one: "circle 7 7
            // 3" spans {4, 4, 11, 11}, 7 pixels each way.
            dc.Ellipse(DCRect{v[0] - v[2], v[1] - v[2], v[0] + v[2] + 1, v[1] + v[2] + 1});
            break;
        case ToolImageOp::Kind::Poly: {
            std::vector<DCPoint> points;
            for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                points.push_back({v[i], v[i + 1]});
            dc.Polygon(points.data(), int(points.size()));
            break;
        }
        case ToolImageOp::Kind::Dot:
            for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                dc.SetPixel(v[i], v[i + 1], s.penColor);
            break;
        case ToolImageOp::Kind::Copy:
            // The limit ends the recursion when images copy themselves or each other: the image
            // itself runs at depth 0, copies run at depths 1 to 4, and a copy step at depth 4 does
            // nothing. An unknown target is passed over as well.
            if (depth < kMaxCopyDepth)
                if (const ToolImage* other = FindImage(table, op.text))
                    RunOps(table, *other, dc, s, depth + 1);
            break;
        }
    }
}

} // namespace

// The pointer leads into the pictures vector and is good only until that vector changes.
const ToolPicture* ToolImageTable::Find(std::string_view name) const
{
    for (const ToolPicture& p : pictures)
        if (p.name == name)
            return &p;
    return nullptr;
}

ToolImageTable ParseToolImageTable(std::string_view text, std::vector<std::string>* errors)
{
    ToolImageTable table;
    Parser parser(table, errors);
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        // The last line may lack its end; start then moves past the size and the loop stops.
        if (end == std::string_view::npos)
            end = text.size();
        // Blank lines are passed on and counted too, so the numbers in the messages match the
        // file.
        parser.Line(++number, text.substr(start, end - start));
        // CR LF, LF and CR all end a line.
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return table;
}

DCBitmap RenderToolPicture(const ToolImageTable& table, const ToolPicture& picture)
{
    // A strip without images still gets one cell of plain background, so the bitmap never has zero
    // width.
    const int cells = std::max<int>(1, int(picture.images.size()));
    RasterDC dc(picture.width * cells, picture.height, picture.background);
    for (std::size_t i = 0; i < picture.images.size(); ++i) {
        const int x = int(i) * picture.width;
        const int saved = dc.SaveDC();
        // Each image stays inside its own cell.
        dc.IntersectClipRect(DCRect{x, 0, x + picture.width, picture.height});
        // The clip is set before the origin moves, while coordinates still count from the bitmap's
        // left edge. For the third cell of a strip x is 32: the clip covers 32 to 48, and from
        // here on the steps draw from 0 as if the cell stood alone. In the other order the offset
        // would count twice.
        dc.SetViewportOrg(x, 0);
        // Each image starts afresh with a black pen of width 1 and no fill, whatever the image
        // before it selected.
        DrawState state;
        dc.SelectPen(state.pen);
        dc.SelectBrush(state.brush);
        RunOps(table, picture.images[i], dc, state, 0);
        // Undoes the clip and the origin. Without this the next cell's clip would be intersected
        // with this one's and come out empty.
        dc.RestoreDC(saved);
    }
    return dc.GetBitmap();
}

// Parse errors are not collected here. If the program holds no such table, an empty text is parsed
// and every lookup in the result finds nothing.
const ToolImageTable& GetToolImageTable()
{
    static const ToolImageTable table = [] {
        const std::optional<std::string_view> text = FindResourceBlob("images/tools.txt");
        return ParseToolImageTable(text.value_or(std::string_view()), nullptr);
    }();
    return table;
}

namespace {

// Entries are never removed and each bitmap has its own allocation, so a returned pointer stays
// valid while the map grows. An unknown name is stored as null, which also spares a second search.
// The std::less<> comparison allows a lookup by string_view without building a string.
const DCBitmap* RenderedPicture(std::string_view name)
{
    static std::map<std::string, std::unique_ptr<DCBitmap>, std::less<>> rendered;
    auto it = rendered.find(name);
    if (it != rendered.end())
        return it->second.get();
    const ToolPicture* picture = GetToolImageTable().Find(name);
    std::unique_ptr<DCBitmap> bitmap;
    if (picture)
        bitmap = std::make_unique<DCBitmap>(RenderToolPicture(GetToolImageTable(), *picture));
    return rendered.emplace(std::string(name), std::move(bitmap)).first->second.get();
}

} // namespace

// A strip is stored under its number written as text. The strip test keeps a picture whose name
// happens to be that number from being returned.
const DCBitmap* GetToolStrip(int bitmap)
{
    const ToolPicture* picture = GetToolImageTable().Find(std::to_string(bitmap));
    return picture && picture->strip ? RenderedPicture(std::to_string(bitmap)) : nullptr;
}

std::vector<std::uint16_t> ToolStripIds(int bitmap)
{
    std::vector<std::uint16_t> ids;
    const ToolPicture* picture = GetToolImageTable().Find(std::to_string(bitmap));
    if (!picture || !picture->strip)
        return ids;
    for (const ToolImage& image : picture->images) {
        int id = 0;
        // The parser let only keys from 1 to 65535 into a strip, so this succeeds and the
        // narrowing below loses nothing.
        ParseInt(image.key, 1, 65535, id);
        ids.push_back(std::uint16_t(id));
    }
    return ids;
}

// Cuts one cell out of the rendered strip as a bitmap of its own; index is the position that the
// id has in ToolStripIds.
std::optional<DCBitmap> GetToolStripImage(int bitmap, int index)
{
    const DCBitmap* strip = GetToolStrip(bitmap);
    // The cell must fit completely: a strip of three images is 48 wide, so index 2 ends exactly at
    // 48 and index 3 would need 64.
    if (!strip || index < 0 || (index + 1) * kToolImageWidth > strip->width ||
        strip->height < kToolImageHeight)
        return std::nullopt;
    DCBitmap image;
    image.width = kToolImageWidth;
    image.height = kToolImageHeight;
    image.pixels.resize(std::size_t(kToolImageWidth) * kToolImageHeight);
    // Pixels lie row after row, with the strip's full width as the source stride. For x 1, y 2 of
    // image 2 in a strip 48 wide, the source is 2 * 48 + 33 = 129 and the target 2 * 16 + 1 = 33.
    for (int y = 0; y < kToolImageHeight; ++y)
        for (int x = 0; x < kToolImageWidth; ++x)
            image.pixels[std::size_t(y * kToolImageWidth + x)] =
                strip->pixels[std::size_t(y) * std::size_t(strip->width) +
                              std::size_t(index * kToolImageWidth + x)];
    return image;
}

// The counterpart of GetToolStrip for single pictures: a strip's number passed as a name gives
// null. The bitmap stays owned by the cache, so callers must not delete it.
const DCBitmap* GetNamedToolBitmap(std::string_view name)
{
    const ToolPicture* picture = GetToolImageTable().Find(name);
    return picture && !picture->strip ? RenderedPicture(name) : nullptr;
}
