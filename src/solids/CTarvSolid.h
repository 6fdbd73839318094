// The solid worker: one command's state, work blocks and the Boolean engine's operations.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "geometry/PlaneRotation.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// A fixed-size block whose every access is bounds-checked (an index outside reads 0 and
// writes nothing), so a stage that miscounts cannot run over its neighbour.
template <class T> class CheckedBlock {
public:
    bool Allocate(size_t n);
    size_t Size() const { return data_.size(); }
    T Get(int i) const { return i >= 0 && size_t(i) < data_.size() ? data_[size_t(i)] : T{}; }
    void Set(int i, T v)
    {
        if (i >= 0 && size_t(i) < data_.size())
            data_[size_t(i)] = v;
    }
    T* Data() { return data_.data(); }
    const T* Data() const { return data_.data(); }
    void Clear() { std::fill(data_.begin(), data_.end(), T{}); }

private:
    std::vector<T> data_;
};

// One coordinate set: x, y and z arrays of 256 doubles, indexed from 1.
struct CoordSet {
    std::vector<double> x, y, z;
    bool Allocate();
};

// State codes of the stages.
enum : int16_t {
    kSolidDone = 0,
    kSolidYes = 1,
    kSolidSplitIsland = 2,
    kSolidNoChain = -1,
    kSolidStoreFull = 10,
    kSolidOverflow = 11,
    kSolidOpenResult = 12, // abort: the result would not be closed (both solids put back)
    kSolidNoResult = 27,
    kSolidRetryRay = 28,
};

// Temporary solid numbers (the solid field is unsigned 16-bit; compared signed).
enum : int16_t {
    kSolidLine = -11,
    kSolidDividedB = -12,
    kSolidDividedA = -13,
    kSolidHitB = -14,
    kSolidHitA = -15,
    kSolidDrilled = -18,
};

inline constexpr int kMaxListPoints = 250;
inline constexpr int kMaxAddedPoints = 200;
inline constexpr int kMaxLines = 4096;
inline constexpr uint8_t kRemoveMark = 129;

// A face of another solid prepared for ray tests: its flat outline, plane and box.
struct RayFace {
    int32_t entity = -1;
    bool hasPlane = false;
    PlaneRotation rotation;
    double z0 = 0.0;
    std::vector<double> x, y;           // flat outline from index 0, closed
    double box[6] = {0, 0, 0, 0, 0, 0}; // min x y z, max x y z (world)
};

class CTarvSolid {
public:
    explicit CTarvSolid(CTarvDoc& doc);
    ~CTarvSolid() = default;
    CTarvSolid(const CTarvSolid&) = delete;
    CTarvSolid& operator=(const CTarvSolid&) = delete;

    // Tests: the next n-th work block allocation (1 to 14) fails; 0 switches that off.
    static void FailBlockAllocation(int n);

    bool IsReady() const { return abort == 0; }

    // ---- commands ----
    int BooleanCommand(uint16_t id, const PointRecord& first, const PointRecord& second,
                       int numeric);
    void CombineSolids(int16_t a, int16_t b, int mode);
    // Slice (10305) and SelectSlice (10306) by the plane of the first three points.
    int SliceCommand(uint16_t id, const PointRecord* points, int count);
    // CutPlane (10310) and PlaneSub (10311).
    int CutPlaneCommand(uint16_t id, const PointRecord* points, int count);
    // Cutoff (10312) and CutoffDel (10313).
    int CutoffCommand(uint16_t id, const PointRecord* points, int count);
    // Area (10307), Volume (10308) and the centre of gravity (10315, 0 for a loose entity).
    int MassPropertiesCommand(uint16_t id, PointRecord& point, int count);
    int SnapCentreOfGravity(PointRecord& point);
    // The area Area (10307) shows for one entity, in drawing units squared; 0 for an index
    // outside the drawing or an entity without area (a line).
    double EntityArea(int32_t entity);
    // SurfSurf (10309): the line where two picked surfaces meet.
    int SurfSurfCommand(const PointRecord* points, int count);
    // Divides the face entity along straight segments (world pairs) lying in its plane, joined
    // into chains; pieces take its attributes and the solid number, pieces divided again are
    // marked for removal. 1 split, 0 left whole, 10 / 11 abort.
    int SplitFaceAlongSegments(int32_t face, const std::vector<double>& segs, int16_t solid);
    // The cut-off of loose faces by the section box (lo, hi); drill takes the inside away.
    int CutLooseFaces(const std::vector<int32_t>& faces, const double lo[3], const double hi[3],
                      bool drill);
    // The slicing pass (SolidSlicing.cpp): plane, kept side and the entities of one solid.
    struct SlicePass;
    // Signed area and centroid of the flat polygon in set 1 (closed, pointCount points).
    void PolygonAreaCentroid(double& area, double& cx, double& cy) const;
    // One face in set 1 into the accumulators (area s, volume v, moments m).
    // outward: +1 or -1 when the face's outline runs outward (or inward) round the closed
    // surface; 0 to decide by a ray from just inside.
    void SolidAreaVolume(uint16_t command, double& s, int16_t solid, double& v, double m[3],
                         int outward = 0);
    // One mesh's cells, or one loose entity's outline, into the same accumulators.
    void AddMeshMass(uint16_t command, int32_t header, int16_t solid, double& s, double& v,
                     double m[3]);
    void AddEntityMass(uint16_t command, int32_t entity, int16_t solid, double& s, double& v,
                       double m[3]);
    // Loads each cell of the mesh at header into set 1 in turn and calls use.
    void ForEachMeshCell(int32_t header, const std::function<void()>& use);

    // ---- worker operations ----
    void MarkForRemoval(int32_t entity);
    bool HasStateBits(int32_t entity, uint8_t mask) const;
    void LoadFacePoints(int32_t entity, CoordSet& s, int& count);
    void LoadMeshCell(CoordSet& s, int& count, int32_t row, int cell);
    void PushNewEntityAttributes(uint32_t colour, uint8_t layer, int16_t solid, uint16_t material,
                                 uint8_t smoothing, uint16_t group);
    void PopNewEntityAttributes();
    void SaveCurrentFace();
    void RestoreCurrentFace();
    int AddWorkEntity(uint16_t type, const CoordSet* s, int count);
    int ComputeFacePlane(PlaneRotation& out, int orient);
    int ExplodeMeshAtCell(int cell, int32_t row, int32_t header, int16_t cellSolid,
                          int32_t& newIndex);
    // The listed cells (row, cell) of the mesh become faces of the given solid number (their
    // indices into faces), in that order; the rest stays in as few meshes as the cells leave
    // it in. The mesh is marked for removal; state 27 when an addition fails.
    int BreakUpMesh(int32_t header, std::vector<std::pair<int32_t, int>> cells, int16_t cellSolid,
                    std::vector<int32_t>* faces);
    void PutPoint(int32_t index, double x, double y, double z);

    // ---- planar polygon primitives (set 1, pointCount) ----
    void PointInFacePolygon(double px, double py, int& result);
    void FindInteriorPoint(double& x, double& y, int& result);
    void FindClearInteriorPoint(double& x, double& y, int& result);
    int SegmentFaceIntersection(const double p1[3], const double p2[3], int orient,
                                bool keepRotated, double out[3]);
    static void AppendPointAtZ(double* x, double* y, double* z, int& count, const double p1[3],
                               const double p2[3], double h);
    // Crossings nearer than tolerance along the line to one in the list are that one.
    static void InsertSortedCrossing(double* x, double* y, int& count, double px, double py,
                                     double tolerance = 0.05);

    // ---- classification ----
    void CountRayCrossings(const double p[3], const double q[3], int16_t other, int32_t limit,
                           int mode, int& axis, int& count, int& onFace, double low[3],
                           double high[3]);
    void ClassifyPointByRays(const double p[3], int16_t other, int side, int32_t limit, int mode);
    void ClassifyCurrentFace(int16_t other, int side, int32_t limit, int mode);
    void ClassifySolidInSolid(int16_t x, int16_t y, int mode, int32_t limit);
    int ParityOfRays(const double p[3], int16_t other, int32_t limit);

    // ---- the result ----
    // The faces and meshes of a and b (and their hit faces) not marked for removal, as a
    // Boolean leaves them, are healed and checked for being closed: 1 closed, or the inputs
    // (the entities below solids0's size whose solids0 entry is a or b) were open already, or
    // the cut of a cut-off (nothing written then); 0 open, nothing written; -1 the store is
    // full. Healed faces are added anew and the old
    // ones marked for removal; moved points below points0 are noted in moved with their
    // old records.
    int CloseUpResult(int16_t a, int16_t b, int32_t points0, const std::vector<uint16_t>& solids0,
                      const std::vector<uint8_t>& states0,
                      std::vector<std::pair<int32_t, PointRecord>>& moved);

    // ---- intersection ----
    void IntersectSolids(int16_t a, int16_t b, int mode, bool testOnly, int& hit);
    // The segments where the face in set 3 (A) and the face in set 1 (B) overlap, into set 5.
    void FaceFaceSegments(int& count, bool testOnly);
    // Per segment of the last pair: 1 where it lies outside B's outline, taken along an edge
    // within the tolerance only; 2 where it lies inside, along an edge within it.
    std::vector<char> segmentAlongEdge;

    // Closes gaps under 5.0 between line ends; a line with a free end is marked for removal.
    void JoinIntersectionLines(int32_t firstLine, int32_t& lastLine);
    // Where each line end was before joining moved it within the nearness (two per line from
    // the first line joined): the snap onto a vertex keeps within the nearness of the edge the
    // end was cut at.
    int32_t joinOriginsFirst = -1;
    std::vector<PointRecord> joinOrigins;

    // ---- splitting ----
    // Line ends within 0.05 of a hit face's vertex move onto it, once for all faces.
    void SnapLinesToVertices(int32_t firstLine, int32_t lastLine);
    // One chain (into `chain`) of the unused lines in the plane of the face in set 1.
    void ChainLinesInPlane(CoordSet& chain, int& count, int32_t firstLine, int32_t lastLine);
    // A chain for the face divides every face from first to last; -1 when no chain is left.
    int SplitFacesAlongChains(int32_t face, int32_t first, int32_t last, int32_t firstLine,
                              int32_t lastLine);
    // Divides one face by the chain in set 8: 1 split, 2 after an island cut, 0, 10, 11.
    int SplitFaceByChain(int32_t face, int chainCount);
    // Divides the face in set 1 by the chain in set 5.
    int SplitFace(uint8_t stateByte, uint8_t layer, int16_t solid, uint32_t colour, int chainCount);
    // The lines a face's chains took are free again for the next face.
    void ReleaseChainLines();

    CTarvDoc& Doc() { return *doc; }
    int16_t State() const { return state; }
    void SetState(int16_t s) { state = s; }
    int16_t Abort() const { return abort; }

    // Work sets, public for the stages' tests.
    CoordSet set[9]; // 1 to 8 used
    int pointCount = 0;
    int savedPointCount = 0;
    PlaneRotation facePlane;
    int16_t operation = 0;
    // Two points nearer than this are one in the Boolean stages (the faces' rule takes half of
    // it): 0.05, less where the solids' cells are too small for it (set by CombineSolids).
    double nearness = 0.05;

private:
    struct Attributes {
        uint32_t colour = 0;
        uint8_t layer = 1;
        uint8_t smoothing = 1;
        uint16_t group = 0;
        uint16_t material = 0;
        int16_t solid = 0;
    };

    bool Editable(int32_t entity) const;
    int16_t SolidOf(int32_t entity) const;
    // The last entity of the store takes the worker's new-entity attributes.
    void StampLastEntity();
    // The cells (row, cell) lie in the mesh; state 27 when not.
    bool CellsOfMesh(int32_t header, const std::vector<std::pair<int32_t, int>>& cells);
    // The mesh's listed cells as faces of the given solid number, in the order listed.
    int AddCellFaces(int32_t header, const std::vector<std::pair<int32_t, int>>& cells,
                     int16_t cellSolid, std::vector<int32_t>* faces);
    // The mesh's other cells in as few meshes as the listed ones leave them in; the mesh is
    // marked for removal.
    int KeepRestOfMesh(int32_t header, std::vector<std::pair<int32_t, int>> cells);
    void BuildRayFaces(int16_t other, int32_t limit, int mode);
    int ClassifyPiece(int32_t entity, int16_t own, int16_t other, int side, int32_t limit);
    int ClassifyPointWithOffsets(const double p[3], const double n[3], int16_t own, int16_t other,
                                 int side, int32_t limit,
                                 const std::vector<double>* corners = nullptr);
    int ClassifyEntity(int32_t entity, int16_t own, int16_t other, int side, int32_t limit);
    void Overflow(int site);
    // Adds an entity with the points and the record's attributes (a mesh header its count).
    int AddCopyOfRecord(uint16_t type, const EntityRecord& from,
                        const std::vector<PointRecord>& points);
    // The listed cells (row, cell) leave the mesh; the rest stays in meshes of its attributes.
    int SplitMeshAroundCells(int32_t header, std::vector<std::pair<int32_t, int>>& cells);
    int AddLine(const double a[3], const double b[3], int32_t firstLine);

    CTarvDoc* doc;
    CTarvView* view;
    Attributes attr;
    Attributes saved;
    int16_t solidA = 0;
    int16_t solidB = 0;
    int16_t state = 0;
    int16_t abort = 1;
    int mode = 0;

    CheckedBlock<uint8_t> indexLists;
    CheckedBlock<PointRecord> pointBuffer;
    CheckedBlock<uint8_t> flagTable;
    CheckedBlock<uint8_t> cellList;
    CheckedBlock<int32_t> rowList;
    CheckedBlock<double> planeSet;

    // Ray faces of one solid below one limit, cached for the stage.
    std::vector<RayFace> rayFaces;
    int16_t rayFacesSolid = 0;
    int32_t rayFacesLimit = -1;
    int rayFacesMode = 0;
    struct RaySetKey {
        int16_t solid;
        int32_t limit;
        int mode;
    };
    // The ray faces binned by their y and z extent, for rays along x.
    struct RayGrid {
        bool built = false;
        double y0 = 0, z0 = 0, cell = 1;
        int ny = 0, nz = 0;
        std::vector<std::vector<int>> bins;
    };
    RayGrid rayGrid;
    void BuildRayGrid();
    const std::vector<int>* RayGridBin(double y, double z) const;
    struct RaySetAside {
        RaySetKey key;
        std::vector<RayFace> faces;
        RayGrid grid;
    };
    std::vector<RaySetAside> rayAside;
    SlicePass* slicePass = nullptr;
    void SliceSolidFaces(int16_t a, int engineMode);
    int SliceOpenEntities(SlicePass& pass);
    int BuildCapFaces(SlicePass& pass, int16_t a);
    // The intersection lines' ends, read once per splitting stage, and which are taken.
    int32_t lineCacheFirst = -1;
    int32_t lineCacheLast = -1;
    std::vector<std::array<double, 6>> lineEnds;
    std::vector<char> lineUsed;
    std::vector<size_t> usedLines;
    std::vector<size_t> lineLive; // the indices that are lines at all
    void FlashChainAndFace(int chainCount);
    // The ends of the lines this intersection stage has added, for the duplicate test.
    std::vector<std::array<PointRecord, 2>> addedLineEnds;
};

// The dispatch table's Solid rows: builds the worker for the command and runs it.
int RunSolidCommand(CTarvDoc& doc, uint16_t id, uint32_t arg, PointRecord* points, int count);
