// Hidden-line removal: every line-like entity cut where a face of the drawing covers it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/EventPump.h"
#include "store/StoreTypes.h"

class ByteWriter;
class CTarvDoc;
class CTarvView;
class CTarvSaveBinary;
struct RunningBlock;

// One pass through one view: build it on the stack, set the flag, Run once. Points are view
// space while the pass works (x and y client pixels, z the depth growing away from the eye);
// they live in the pass's own copies, the store is only read.
class CTarvHide {
public:
    explicit CTarvHide(CTarvDoc& doc);
    ~CTarvHide();
    CTarvHide(const CTarvHide&) = delete;
    CTarvHide& operator=(const CTarvHide&) = delete;

    // Planes and meshes still hide, but their own edges are not drawn.
    void SetSkipSurfaceEdges(bool skip) { m_skipSurfaceEdges = skip; }

    // Draws the visible pieces into dc (no archive) or writes them as 2-D lines into the
    // archive (then nothing is drawn). Returns 1.
    int Run(DeviceContext* dc, CTarvView& view, ByteWriter* archive);

    // One view-space segment of the entity cut against all faces, then drawn or written.
    void HideSegment(DeviceContext* dc, CTarvView& view, PointRecord a, PointRecord b,
                     std::int32_t entity, ByteWriter* archive);
    // 0: the face hides nothing of a-b; 1: the first interval of the crossing list is
    // visible; 2: it is hidden; -1: the whole segment is hidden. face holds n points, the
    // last equal to the first.
    int TestFace(const PointRecord* face, int n, const PointRecord& a, const PointRecord& b,
                 std::vector<PointRecord>& crossings, int& count);
    // Entries 1 to k - 1 sorted along the axis (1 x, 2 y) between p1 and p2 with their
    // depths; the new count.
    static int SortCrossings(std::vector<PointRecord>& list, int k, const PointRecord& p1,
                             const PointRecord& p2, int axis);
    // Removes the hidden intervals (t - 1, t), t = parity, parity + 2, ...; a and b become the
    // visible ends. 0 when nothing is left.
    static int SubtractHidden(const std::vector<PointRecord>& list, int count, int axis, int parity,
                              PointRecord& a, PointRecord& b, std::vector<PointRecord>& pieces);
    // Removes the interval p-q (axis 1 x, 2 y, 3 depth) from the visible pieces.
    static void RemoveInterval(PointRecord p, PointRecord q, int axis,
                               std::vector<PointRecord>& pieces);
    void DrawPiece(DeviceContext& dc, CTarvView& view, double x0, double y0, double x1, double y1);
    // The AND of the points' side codes against the rectangle (1 left, 4 right, 2 above,
    // 8 below); 0 as soon as it is 0.
    static int RowOutcode(const PointRecord* points, int count, double xMin, double xMax,
                          double yMin, double yMax);

    // Segment-face tests made so far (for throughput measurements).
    std::uint64_t GetFaceTestCount() const { return m_faceTests; }

private:
    struct Face {
        std::int32_t entity = 0;
        bool plane = false;
        std::size_t first = 0; // into m_facePoints
        int count = 0;
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    void CollectFaces(CTarvView& view);
    void AddFace(std::int32_t entity, bool plane, const PointRecord* world, int n, CTarvView& view);
    bool IsVisibleLayer(const EntityRecord& record) const;
    // Pumps waiting events when the pass may; true when the user asked to stop.
    bool Interrupted(DeviceContext* dc, CTarvView& view);
    void HideChain(DeviceContext* dc, CTarvView& view, std::vector<PointRecord>& points, int count,
                   bool worldPoints, std::int32_t entity, ByteWriter* archive);
    void OutputPieces(DeviceContext* dc, CTarvView& view, std::int32_t entity, ByteWriter* archive);

    CTarvDoc& m_doc;
    PumpPacer m_pacer; // the pass pumps events by time, not by entity
    bool m_skipSurfaceEdges = false;
    int m_doubles = 0;
    int m_realSize = 4;
    std::unique_ptr<CTarvSaveBinary> m_writer;
    std::unique_ptr<RunningBlock> m_previousRecord;
    DeviceContext* m_mirror = nullptr;
    DCPoint m_mirrorOffset;
    bool m_printing = false;
    std::uint64_t m_faceTests = 0;
    // Work regions: the faces of the pass, the face under test rebuilt, the crossings and
    // the visible pieces of the current segment.
    std::vector<Face> m_faces;
    std::vector<PointRecord> m_facePoints;
    std::vector<PointRecord> m_rebuilt;
    std::vector<PointRecord> m_ring;
    std::vector<PointRecord> m_crossings;
    std::vector<PointRecord> m_pieces;
};
