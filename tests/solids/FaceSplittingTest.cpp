// Dividing faces along chains of intersection lines, the lines' clean-up and the capacities.
#include <set>

#include "SolidFixture.h"
#include "platform/RecordingDC.h"

namespace {

struct XY {
    double x, y;
};

class FaceSplittingTest : public SolidTest {
public:
    // A temporary intersection line.
    int32_t Line(P3 a, P3 b)
    {
        const PointRecord pts[2] = {{a.x, a.y, a.z, 1}, {b.x, b.y, b.z, 1}};
        EXPECT_EQ(Doc().AddEntityWithPoints(1, pts, 2, ""), 1);
        const int32_t e = Doc().GetEntityCount() - 1;
        // The solid number marks the line as temporary. Marks are set through a cast to uint16_t,
        // so a negative one such as -15 is passed as 65521 and needs a cast to int16_t when
        // compared.
        Doc().SetEntitySolid(e, uint16_t(kSolidLine));
        return e;
    }
    // A closed polyline of lines in the plane z = 0.
    void Loop(const std::vector<XY>& pts, bool closed)
    {
        // Writing i + 1 < size instead of i < size - 1 keeps an empty list from wrapping round to
        // a huge bound. Closing the loop needs at least one point.
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            Line({pts[i].x, pts[i].y, 0}, {pts[i + 1].x, pts[i + 1].y, 0});
        if (closed)
            Line({pts.back().x, pts.back().y, 0}, {pts.front().x, pts.front().y, 0});
    }
    std::vector<PointRecord> Points(int32_t e)
    {
        std::vector<PointRecord> pts;
        int n = 0;
        Doc().GetEntityPointList(e, pts, n);
        // Cut to the entity's own count, so that size() and back() can be relied on by the
        // callers.
        pts.resize(size_t(n));
        return pts;
    }
    // Shoelace sum without a wrap-round: the last point must repeat the first, or the closing edge
    // is left out.
    static double Area(const std::vector<PointRecord>& p)
    {
        double a = 0;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
        return std::fabs(a / 2);
    }
    // The faces a division left: type 31 with the hit number, not the divided face.
    std::vector<int32_t> Pieces(int32_t from)
    {
        // A piece that was divided again no longer has the hit number and drops out, so only the
        // final pieces are counted.
        std::vector<int32_t> out;
        for (int32_t e = from; e < Doc().GetEntityCount(); ++e)
            if (Doc().GetEntityType(e) == 31 && int16_t(Doc().GetEntitySolid(e)) == kSolidHitA)
                out.push_back(e);
        return out;
    }
};

} // namespace

// One face under -15 and the lines in its plane, divided as the engine does: the face, then
// the pieces by every chain left.
TEST_F(FaceSplittingTest, ChainsDivideAFaceIntoPiecesThatCoverIt)
{
    struct Case {
        const char* name;
        std::vector<XY> chain;
        bool closed;
        int pieces;       // 0: the face stays whole
        double innerArea; // of the pieces lying in 3..7 x 3..7
    };
    // "Two spans" cuts at x = 2 and x = 8 and runs outside the face between them, giving 20 + 60 +
    // 20. The island must come out as pieces without holes: four in all, of which those inside
    // cover 4 x 4 = 16. Ends 0.02 and 0.03 short of the edges still count as reaching them.
    const Case cases[] = {
        {"across", {{-2, 4}, {5, 4}, {12, 6}}, false, 2, 0},
        {"crossing once", {{5, 5}, {12, 5}}, false, 0, 0},
        {"outside", {{12, 2}, {14, 8}}, false, 0, 0},
        {"along two edges", {{0, 0}, {10, 0}, {10, 10}}, false, 0, 0},
        {"along an edge, then across", {{0, 0}, {5, 0}, {5, 10}}, false, 2, 0},
        {"ending a little short of both edges", {{0.02, 5}, {9.97, 5}}, false, 2, 0},
        {"island", {{3, 3}, {7, 3}, {7, 7}, {3, 7}}, true, 4, 16},
        {"two spans of one chain", {{2, -1}, {2, 11}, {8, 11}, {8, -1}}, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().ResetDrawing();
        const int32_t face =
            AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, kSolidHitA, 0x02000044, 7);
        // These values, with the colour and material above, are looked for again on every piece.
        Doc().SetEntityGroup(face, 9);
        Doc().SetEntitySmooth(face, 0);
        const int32_t first = Doc().GetEntityCount();
        Loop(c.chain, c.closed);
        Line({0, 0, 3}, {10, 10, 5}); // not in the plane
        // Taken after the slanted line, so that line is offered to the worker too and has to be
        // passed over by it.
        const int32_t last = Doc().GetEntityCount() - 1;
        // The first index behind the lines; whatever the division appends starts here.
        const int32_t mark = Doc().GetEntityCount();
        CTarvSolid worker(Doc());
        int r = worker.SplitFacesAlongChains(face, face, face, first, last);
        // The count is read anew in each pass because dividing appends further pieces. Without any
        // piece the range from mark to the last entity would be empty, so the loop ends then too.
        while (r != kSolidNoChain && Doc().GetEntityCount() > mark)
            r = worker.SplitFacesAlongChains(face, mark, Doc().GetEntityCount() - 1, first, last);
        const auto pieces = Pieces(mark);
        EXPECT_EQ(int(pieces.size()), c.pieces);
        // A divided face stays in the drawing under another number; an undivided one keeps the hit
        // number.
        EXPECT_EQ(int16_t(Doc().GetEntitySolid(face)), c.pieces ? kSolidDividedA : kSolidHitA);
        double total = 0, inner = 0;
        for (int32_t e : pieces) {
            const auto p = Points(e);
            EXPECT_EQ(p.front().x, p.back().x);
            EXPECT_EQ(p.front().y, p.back().y);
            EXPECT_GT(Area(p), 1.0); // no sliver
            total += Area(p);
            // A piece counts as inner only if all its points lie in the square 3..7, with 1e-9
            // allowed for rounding.
            if (std::all_of(p.begin(), p.end(), [](const PointRecord& q) {
                    return q.x > 3 - 1e-9 && q.x < 7 + 1e-9 && q.y > 3 - 1e-9 && q.y < 7 + 1e-9;
                }))
                inner += Area(p);
            EXPECT_EQ(Doc().GetEntityColor(e), 0x02000044u);
            EXPECT_EQ(Doc().GetEntityMaterial(e), 7);
            EXPECT_EQ(Doc().GetEntityGroup(e), 9);
            EXPECT_EQ(Doc().GetEntitySmooth(e), 0);
        }
        // Undivided faces leave no pieces, so both sums are 0 and there is nothing to compare.
        if (c.pieces) {
            EXPECT_NEAR(total, 100, 1e-6);
            EXPECT_NEAR(inner, c.innerArea, 1e-6);
        }
        EXPECT_TRUE(messages.Messages().empty());
    }
}

// A cut ending on an edge a hundredth from a corner, then leaving the face: the pieces keep
// that end, with a nearness below the distance (where the cut's line, run on by 0.012, meets
// the next edge beside the corner) as with one above it.
TEST_F(FaceSplittingTest, ACutEndingJustBesideACornerKeepsItsEnd)
{
    // The cut ends 10 - 9.9895 = 0.0105 below the corner (10, 10); one nearness is smaller than
    // that and the other larger.
    for (double nearness : {0.01, 0.05}) {
        SCOPED_TRACE(nearness);
        Doc().ResetDrawing();
        const int32_t face = AddFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, kSolidHitA);
        const int32_t first = Doc().GetEntityCount();
        Loop({{2, 0}, {10, 9.9895}, {11, 10.5}}, false);
        const int32_t last = Doc().GetEntityCount() - 1;
        const int32_t mark = Doc().GetEntityCount();
        CTarvSolid worker(Doc());
        worker.nearness = nearness;
        int r = worker.SplitFacesAlongChains(face, face, face, first, last);
        while (r != kSolidNoChain && Doc().GetEntityCount() > mark)
            r = worker.SplitFacesAlongChains(face, mark, Doc().GetEntityCount() - 1, first, last);
        const auto pieces = Pieces(mark);
        ASSERT_EQ(pieces.size(), 2u);
        const double corner = 0.5 * 8 * 9.9895; // the triangle the cut takes off
        // Areas are compared as whole ten-thousandths, in any order. The triangle has 39.958, or
        // 399580; had its end slipped to the corner, it would have 40, or 400000.
        std::multiset<long> areas;
        for (int32_t e : pieces)
            areas.insert(std::lround(Area(Points(e)) * 1e4));
        EXPECT_EQ(areas, (std::multiset<long>{std::lround(corner * 1e4),
                                              std::lround((100 - corner) * 1e4)}));
    }
}

// The gap between (10, 0) and (10, 2) is closed by giving both lines the same end. The line at
// (50, 50) has no partner for either end and is given up.
TEST_F(FaceSplittingTest, GapsUnderFiveCloseAndALineWithAFreeEndGoes)
{
    // A square of lines with a gap of 2 at (10, 0), ends 0.00005 apart at (0, 10), and one
    // line far from all others.
    const int32_t l1 = Line({0, 0, 0}, {10, 0, 0});
    const int32_t l2 = Line({10, 2, 0}, {10, 10, 0});
    const int32_t l3 = Line({10, 10, 0}, {0, 10, 0});
    const int32_t l4 = Line({0, 10.00005, 0}, {0, 0, 0});
    const int32_t far = Line({50, 50, 0}, {51, 50, 0});
    // The call writes to this variable: it comes back as the last line still in use, here l4
    // instead of far.
    int32_t last = far;
    CTarvSolid worker(Doc());
    worker.JoinIntersectionLines(l1, last);
    EXPECT_EQ(last, l4);
    // The line is only marked here and can still be read under its old index.
    EXPECT_EQ(Doc().GetEntityFlags(far), kRemoveMark);
    for (int32_t e : {l1, l2, l3, l4})
        EXPECT_EQ(Doc().GetEntityFlags(e), 0);
    const auto p1 = Points(l1), p2 = Points(l2), p4 = Points(l4);
    // Only that the two ends agree is checked, not where between them they meet.
    EXPECT_EQ(p1[1].x, p2[0].x);
    EXPECT_EQ(p1[1].y, p2[0].y);
    EXPECT_EQ(p4[0].y, 10.00005); // joined as they were
}

// A chain takes at most 250 points: sites 4 to 7 by the end it grows at and the line's end
// that meets it.
TEST_F(FaceSplittingTest, AChainOverItsCapacityNamesTheSite)
{
    struct Case {
        bool reversedOrder, reversedLines;
        int site;
    };
    // The first line is not turned, and the chain starts from it. In the given order the next line
    // meets the chain's end, with its start (4) or, when turned, its end (5). In reversed order it
    // meets the chain's start, with its start when turned (6) or its end (7).
    const Case cases[] = {{false, false, 4}, {false, true, 5}, {true, true, 6}, {true, false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        Doc().ResetDrawing();
        messages.Clear();
        const int32_t face =
            AddFace({{-10, -10, 0}, {300, -10, 0}, {300, 10, 0}, {-10, 10, 0}}, kSolidHitA);
        const int32_t first = Doc().GetEntityCount();
        // 251 lines in a row need 252 points, two more than fit. The zigzag between y = 0 and y =
        // 1 keeps neighbouring lines from being in one direction.
        for (int k = 0; k < 251; ++k) {
            const int i = c.reversedOrder ? 250 - k : k;
            P3 a{double(i), double(i % 2), 0}, b{double(i + 1), double((i + 1) % 2), 0};
            if (c.reversedLines && k > 0)
                std::swap(a, b);
            Line(a, b);
        }
        CTarvSolid worker(Doc());
        int count = 0;
        int n = 0;
        // ChainLinesInPlane is not handed the face, so its points and their number have to be in
        // the worker before the call.
        worker.LoadFacePoints(face, worker.set[1], n);
        worker.pointCount = n;
        worker.ChainLinesInPlane(worker.set[5], count, first, Doc().GetEntityCount() - 1);
        EXPECT_EQ(worker.State(), kSolidOverflow);
        // The chain stops full at 250 points and is not written past its end.
        EXPECT_EQ(count, 250);
        // An assertion, because the message is read by index next.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].title, "Fehler");
        EXPECT_EQ(messages.Messages()[0].text,
                  "(" + std::to_string(c.site) + ") Exceed maximum array size - command aborted.");
    }
}

// The chain is shown for a moment in the active view, which looks as before afterwards.
TEST_F(FaceSplittingTest, TheFlashLeavesTheViewAsItWas)
{
    const int32_t face =
        AddFace({{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}, kSolidHitA);
    DeviceContext* dc = CTarvDoc::GetActiveView()->GetScreenDC();
    ASSERT_NE(dc, nullptr);
    const DCSize size = CTarvDoc::GetActiveView()->GetClientSize();
    // Reads the whole client area row by row, so a single pixel left over from the flash shows up
    // in the comparison.
    auto pixels = [&] {
        std::vector<ColorRef> out;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                out.push_back(dc->GetPixel(x, y));
        return out;
    };
    const auto before = pixels();
    const int rop = dc->GetROP2();
    CTarvSolid worker(Doc());
    // The chain starts and ends 10 outside the face, which reaches from -50 to 50, so it crosses
    // the face from side to side.
    const double chain[3][3] = {{-60, 0, 0}, {0, 10, 0}, {60, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        // The point sets are filled from index 1; slot 0 is not part of the chain.
        worker.set[8].x[size_t(i + 1)] = chain[i][0];
        worker.set[8].y[size_t(i + 1)] = chain[i][1];
        worker.set[8].z[size_t(i + 1)] = chain[i][2];
    }
    EXPECT_EQ(worker.SplitFaceByChain(face, 3), kSolidYes);
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(dc->GetROP2(), rop);
}

// A plain TEST, since the factory has to be in place before the drawing and its view exist.
TEST(FaceSplittingFlash, DrawsTheChainBlackAndTheFaceGreenTwiceWithAnInvertingPen)
{
    struct Recording : DeviceContextFactory {
        std::unique_ptr<DeviceContext> CreateRasterDC(int width, int height) override
        {
            return std::make_unique<RecordingDC>(width, height);
        }
    } factory;
    SetDeviceContextFactory(&factory);
    {
        FakeMessageSink messages;
        WholeDrawing drawing;
        struct Kit : SolidKit {
            explicit Kit(CTarvDoc& d) : d(d) {}
            CTarvDoc& Doc() override { return d; }
            CTarvDoc& d;
        } kit(*drawing.doc);
        const int32_t face =
            kit.AddFace({{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}, kSolidHitA);
        // The cast holds only because the factory above makes the raster contexts as RecordingDC.
        auto* dc = static_cast<RecordingDC*>(CTarvDoc::GetActiveView()->GetScreenDC());
        ASSERT_NE(dc, nullptr);
        CTarvSolid worker(*drawing.doc);
        worker.set[8].x[1] = -60, worker.set[8].x[2] = 60;
        // Drops what was recorded while the drawing was set up, so the counts below belong to the
        // division alone.
        dc->ClearLog();
        EXPECT_EQ(worker.SplitFaceByChain(face, 2), kSolidYes);
        const auto& log = dc->GetLog();
        auto count = [&](const std::string& prefix) {
            return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
                // Searching backwards from position 0 can match only at the start of the line,
                // which makes this a prefix test.
                return line.rfind(prefix, 0) == 0;
            });
        };
        EXPECT_EQ(count("SetROP2 10"), 1);
        EXPECT_GE(count("SelectPen 0 1 0x02000000"), 1);
        EXPECT_GE(count("SelectPen 0 1 0x02008000"), 1);
        // Two chain points make one line and the face has four edges, each drawn twice: once to
        // show it and once more to restore the picture. That is at least 10 calls.
        EXPECT_GE(count("LineTo"), 2 * (1 + 4)) << dc->GetLogText();
    }
    // The block above has ended, so the drawing is gone before the factory is withdrawn.
    SetDeviceContextFactory(nullptr);
}
