// Clip regions as sets of non-overlapping rectangles.
#include "platform/DeviceContext.h"

#include <algorithm>

namespace {

// Regions are kept in one canonical banded form (bands top to bottom, spans left to right,
// touching spans merged, equal neighbouring bands merged), so equal point sets have equal
// rectangle lists and a region that is one rectangle is always exactly one rectangle.

enum class RegionOp { And, Or, Diff };

// Half-open: left is covered and right is not, so [0,5) and [5,9) touch without overlapping.
struct Span {
    int left;
    int right;
    bool operator==(const Span&) const = default;
};

// The x spans of `rects` that cover the band [y0, y1), sorted and merged.
std::vector<Span> SpansInBand(const std::vector<DCRect>& rects, int y0, int y1)
{
    // A rectangle counts only if it spans the whole band. Combine cuts its bands at the top and
    // bottom of each non-empty rectangle in both lists, so none can cover just part of one.
    std::vector<Span> spans;
    for (const DCRect& r : rects)
        if (r.top <= y0 && r.bottom >= y1 && !r.IsEmpty())
            spans.push_back({r.left, r.right});
    // Ordering by left edge alone is enough, because the merge below keeps the larger right edge
    // when spans share a left.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        // The <= also joins spans that merely touch: [0,5) and [5,9) become [0,9).
        if (!merged.empty() && s.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, s.right);
        else
            merged.push_back(s);
    }
    return merged;
}

bool Inside(const std::vector<Span>& spans, int x)
{
    for (const Span& s : spans)
        if (x >= s.left && x < s.right)
            return true;
    return false;
}

// Cuts the x axis at the span ends of both inputs. Membership cannot change between two
// neighbouring edges, so testing a cell's left end decides the whole cell. For a = [0,10), b =
// [4,6) and Diff, the edges 0, 4, 6, 10 give the cells in, out, in, hence [0,4) and [6,10).
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, RegionOp op)
{
    std::vector<int> edges;
    for (const Span& s : a) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    for (const Span& s : b) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int x = edges[i];
        const bool inA = Inside(a, x);
        const bool inB = Inside(b, x);
        bool in = false;
        switch (op) {
        case RegionOp::And:
            in = inA && inB;
            break;
        case RegionOp::Or:
            in = inA || inB;
            break;
        case RegionOp::Diff:
            in = inA && !inB;
            break;
        }
        if (!in)
            continue;
        // Rejoins cells split by an edge that did not change the result, as at 4 and 6 when the
        // same two inputs are combined with Or.
        if (!out.empty() && out.back().right == x)
            out.back().right = edges[i + 1];
        else
            out.push_back({x, edges[i + 1]});
    }
    return out;
}

// Works band by band between consecutive y edges and builds a new list, leaving its inputs
// untouched.
std::vector<DCRect> Combine(const std::vector<DCRect>& a, const std::vector<DCRect>& b, RegionOp op)
{
    std::vector<int> yEdges;
    for (const auto* list : {&a, &b})
        for (const DCRect& r : *list) {
            if (r.IsEmpty())
                continue;
            yEdges.push_back(r.top);
            yEdges.push_back(r.bottom);
        }
    std::sort(yEdges.begin(), yEdges.end());
    yEdges.erase(std::unique(yEdges.begin(), yEdges.end()), yEdges.end());

    std::vector<DCRect> out;
    std::vector<Span> previous;
    // Index in out of the first rectangle of the latest band, so that growing the band downwards
    // changes only its own rectangles.
    size_t previousStart = 0;
    int previousBottom = 0;
    for (size_t i = 0; i + 1 < yEdges.size(); ++i) {
        const int y0 = yEdges[i];
        const int y1 = yEdges[i + 1];
        std::vector<Span> spans = CombineSpans(SpansInBand(a, y0, y1), SpansInBand(b, y0, y1), op);
        // previousBottom stays behind here, so the band after a gap fails the test below and is
        // not merged across it.
        if (spans.empty())
            continue;
        // Uniting {0,0,10,5} with {0,5,10,9} gives bands 0..5 and 5..9 with equal spans, so the
        // first grows to {0,0,10,9} instead of a second rectangle being added.
        if (!out.empty() && previousBottom == y0 && spans == previous) {
            for (size_t k = previousStart; k < out.size(); ++k)
                out[k].bottom = y1;
        } else {
            previousStart = out.size();
            for (const Span& s : spans)
                out.push_back({s.left, y0, s.right, y1});
            previous = std::move(spans);
        }
        previousBottom = y1;
    }
    return out;
}

} // namespace

DCRegion::DCRegion(const DCRect& rect)
{
    // An empty rectangle must not be stored, since IsEmpty and Kind judge by the list alone.
    if (!rect.IsEmpty())
        m_rects.push_back(rect);
}

DCRect DCRegion::BoundingBox() const
{
    if (m_rects.empty())
        return {};
    DCRect box = m_rects.front();
    for (const DCRect& r : m_rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

int DCRegion::Kind() const
{
    if (m_rects.empty())
        return NULLREGION;
    // Counting is enough only because the canonical form stores a rectangular area as a single
    // entry.
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool DCRegion::Contains(int x, int y) const
{
    for (const DCRect& r : m_rects)
        if (r.Contains(x, y))
            return true;
    return false;
}

void DCRegion::Intersect(const DCRect& rect)
{
    // An empty rect leaves the region empty.
    m_rects = Combine(m_rects, {rect}, RegionOp::And);
}

void DCRegion::Intersect(const DCRegion& other)
{
    m_rects = Combine(m_rects, other.m_rects, RegionOp::And);
}

void DCRegion::Subtract(const DCRect& rect)
{
    m_rects = Combine(m_rects, {rect}, RegionOp::Diff);
}

void DCRegion::Subtract(const DCRegion& other)
{
    // The result is complete before it is assigned, so passing the region itself works and empties
    // it.
    m_rects = Combine(m_rects, other.m_rects, RegionOp::Diff);
}

void DCRegion::Unite(const DCRect& rect)
{
    m_rects = Combine(m_rects, {rect}, RegionOp::Or);
}

void DCRegion::Unite(const DCRegion& other)
{
    m_rects = Combine(m_rects, other.m_rects, RegionOp::Or);
}

void DCRegion::Offset(int dx, int dy)
{
    // Shifting all rectangles equally keeps their order and contacts, so the list stays canonical
    // without another Combine.
    for (DCRect& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool DCRegion::operator==(const DCRegion& other) const
{
    // Both sides are canonical, so the same point set has the same rectangles.
    return m_rects == other.m_rects;
}
