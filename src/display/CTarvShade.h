// The shaded and hidden-surface renderer: a scan-line worker over the drawing's planes and meshes.
#pragma once

#include <array>
#include <unordered_map>
#include <cstdint>
#include <vector>

#include "geometry/PlaneRotation.h"
#include "platform/DeviceContext.h"
#include "platform/EventPump.h"
#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;
class CMainFrame;

// a·b / (|a|·|b|) within -1 … 1; 0 when either has no length.
double CosineBetween(const double a[3], const double b[3]);
// The arc cosine of CosineBetween; 0 when either has no length.
double AngleBetween(const double a[3], const double b[3]);
// 0 … 255: 255 is full shadow (M = 0), 0 from M ≈ 1.4974 up.
int ShadowLevel(double brightness);
// ShadowLevel, the same to the bit, quicker when last holds the level of a brightness near
// by (-1 for none); last becomes this one's level.
int ShadowLevelNear(double brightness, int& last);

// The one generator of the renderer (0 … 32767), seeded at the start of every rendering so
// that pictures repeat.
class ShadeRandom {
public:
    void Seed(std::uint32_t seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state = 1;
};

struct ShadeNoiseTables {
    std::array<std::uint16_t, 1024> index{};
    std::array<float, 1024> a{};
    std::array<float, 1024> b{};
};
void InitShadeNoiseTables(ShadeRandom& random, ShadeNoiseTables& tables);
// The width of the wood texture's rings at a texture scale: trunc(60 s), at least 5.
int WoodRingWidth(double scale);

// The integer lattice cell and the place inside it of the point being textured.
struct LatticeCell {
    std::int32_t cell[6] = {0, 1, 0, 1, 0, 1}; // x, x + 1, y, y + 1, z, z + 1
    double fraction[3] = {0.0, 0.0, 0.0};
};
// Gradient x, y, z and value of the noise over the cell; depth 3 and corners 0 for a cell.
void LatticeNoise(const LatticeCell& lattice, int depth, int corners, double out[4]);

// One light as the renderer derives it from the drawing's record.
struct ShadeLight {
    std::int16_t on = 0;
    double intensity = 1.0;
    double half[3] = {0.0, 0.0, -1.0};
    double direction[3] = {0.0, 0.0, -1.0}; // L, towards the light
    double highlight[3] = {0.0, 0.0, -1.0}; // H, half way to the eye
    double directionLength = 1.0, highlightLength = 1.0; // |L| and |H| as made
    double halfEyeAngle = 0.0;
    PlaneRotation rotation;
    // The half way vector's angle in the light's plane and the plane's origin, made on first
    // use (KnowHalfAngle) when the light is used.
    mutable bool halfAngleKnown = false;
    mutable double halfAngle = 0.0;
    mutable double origin[2] = {0.0, 0.0};
    // The same half way vector in the plane (from the origin), its squared length and the
    // squared sine of the half eye angle: a light term decides by them without an angle.
    mutable double halfVector[2] = {0.0, 0.0};
    mutable double halfLength2 = 0.0;
    mutable double halfEyeSine2 = 0.0;
};
void KnowHalfAngle(const ShadeLight& light);

struct ShadeChannels {
    int r = 0;
    int g = 0;
    int b = 0;
};

class CTarvShade {
public:
    explicit CTarvShade(CTarvDoc* document = nullptr);
    ~CTarvShade();
    CTarvShade(const CTarvShade&) = delete;
    CTarvShade& operator=(const CTarvShade&) = delete;

    // window: left, top, right, bottom in the device's pixels, or null for the whole view.
    int Render(DeviceContext* dc, CTarvView* view, const double* window);
    int RenderShaded(DeviceContext& dc, CTarvView& view, const double* window);
    int RenderHiddenSurface(DeviceContext& dc, CTarvView& view, const double* window);
    // The worker's own view-space copy of every taking-part face; the store is not written.
    void ProjectFacesToView(CTarvView& view, double& top, double& bottom, double* left,
                            double* right);
    void RestoreFacesFromView(CTarvView& view);

    // ---- lights and colour ----
    int PrepareLights();
    int PrepareFaceColors();
    double LightTerm(int light, double nx, double ny, double nz) const;
    double AverageLightTerm(double nx, double ny, double nz) const;
    int AddHighlight(double n, double ks, double threshold, double nx, double ny, double nz,
                     double& brightness) const;
    ShadeChannels DarkenColor(ColorRef color, int shadowDepth, int level) const;
    void BuildShadowTable();

    // ---- span lists ----
    void CollectRowSpans(double y);
    void CollectColumnSpans(double x);
    void AddPolygonRowSpans(std::int32_t face, std::int32_t row, int cell, double y,
                            const PointRecord* points, int count);
    void AddPolygonColumnSpans(std::int32_t face, std::int32_t row, int cell, double x,
                               const PointRecord* points, int count);
    void InsertSpan(double& x0, double& z0, double& x1, double& z1, std::int32_t face,
                    std::int32_t row, int cell);

    // ---- textures ----
    int ApplyTexture(double q[3], double scale, int pattern);
    void RoughenNormal(double n[3], double scale);
    void WoodRingOffset(const double p[3], double scale, double& offset) const;

    // ---- palette and colour depth ----
    void ChooseColorMode(DeviceContext& dc);
    void AddPaletteRamp(ColorRef color, int shadowDepth, int count, std::uint8_t* table,
                        int& position) const;
    ColorRef ShadePixelColor(DeviceContext& dc, ColorRef color, int shadowDepth, int level,
                             int jitter, int mode, int x, int y);
    void FinishColorMode(const DeviceContext& dc);
    void StartErrorRow(int y);

    // ---- smoothing normals ----
    int BuildSmoothingGroups(DeviceContext& dc);
    int GetFaceNormals(int span, std::int32_t face, ColorRef& color);
    void InterpolateSpanNormals(std::int32_t face, int span, double left[3], double right[3],
                                double y);
    int GetFaceNormalQuick(int span, std::int32_t face, double normal[3], ColorRef& color);
    void SetPolygonBox(const PointRecord* polygon, int count);
    int PolygonTouchesBox(const PointRecord* polygon, int count) const;
    int FindSharedVertex(const PointRecord* polygon, int count, const PointRecord* reference,
                         int referenceCount, int first) const;

    // ---- row output ----
    void ShadeRowFine(DeviceContext& dc, CTarvView& view, double y);
    void ShadeRowQuick(DeviceContext& dc, CTarvView& view, double y);
    void OutlineRow(DeviceContext& dc, CTarvView& view, double y);
    void OutlineColumn(DeviceContext& dc, CTarvView& view, double x);

    // ---- render fields of the faces (the worker's, for the length of a pass) ----
    std::int32_t GetSmoothingStart(std::int32_t e) const;
    void SetSmoothingStart(std::int32_t e, std::int32_t start);
    int GetSmoothingCount(std::int32_t e) const;
    void SetSmoothingCount(std::int32_t e, int count);
    ColorRef GetFaceColor(std::int32_t e) const;
    void SetFaceColor(std::int32_t e, ColorRef color);
    ColorRef GetFacePaletteColor(std::int32_t e) const;
    void SetFacePaletteColor(std::int32_t e, ColorRef color);
    void GetFaceXRange(std::int32_t e, double& lo, double& hi) const;
    void SetFaceXRange(std::int32_t e, double lo, double hi);
    void GetFaceYRange(std::int32_t e, double& lo, double& hi) const;
    void SetFaceYRange(std::int32_t e, double lo, double hi);

    // ---- what tests and callers read ----
    int GetColorMode() const { return m_colorMode; }
    void SetColorMode(int mode) { m_colorMode = std::int16_t(mode); }
    int GetSpanCount() const { return m_spanCount; }
    int GetSpanCapacity() const { return m_spanCapacity; }
    struct Span {
        double start, end, startDepth, endDepth;
        std::int32_t face, row;
        int cell;
    };
    Span GetSpan(int i) const;
    const ShadeLight& GetLight(int i) const { return m_lights[std::size_t(i & 7)]; }
    float GetShadowEntry(int i) const { return m_shadow[std::size_t(i & 255)]; }
    const std::array<std::array<std::int16_t, 256>, 4>& GetWeightTables() const
    {
        return m_weights;
    }
    const ShadeNoiseTables& GetNoiseTables() const { return m_noise; }
    ShadeNoiseTables& NoiseTables() { return m_noise; }
    ShadeRandom& Random() { return m_random; }
    LatticeCell& Lattice() { return m_lattice; }
    const std::vector<double>& CurrentNormals() const { return m_currentNormals; }
    bool IsPrintingOutput() const { return m_printingOutput != 0; }
    int CacheCount() const { return m_cacheCount; }
    // Sets the rendered window bounds and the shadow divisor as a pass does (tests, callers).
    void SetBounds(int left, int right, int top, int bottom);
    void SetShadowDivisor(int divisor) { m_shadowDivisor = std::int16_t(divisor); }
    void SetSmoothingAngle(double angle)
    {
        m_smoothingAngle = angle;
        ForgetNormals();
    }
    // Whether a pass leaves out the turned-away cells of closed meshes (on unless told): the
    // picture is the same either way, only slower without.
    void SetSkipTurnedAway(bool on) { m_skipTurnedAway = on; }
    // The face takes part in this pass (visible, in preview a sample, and projectable).
    bool TakesPart(std::int32_t e) const;
    // The view-space polygon of a plane (its points) or of a mesh cell; count 0 for none.
    int FacePolygon(std::int32_t face, std::int32_t row, int cell, PointRecord* out) const;

    static constexpr int kPolygonRoom = 256; // a face's 255 points and the closing one

private:
    struct FaceWork {
        std::uint8_t part = 0; // 1 takes part (visible, projectable)
        std::uint16_t type = 0;
        std::int32_t first = -1; // into m_points
        int count = 0;
        std::int32_t cellFirst = -1; // a mesh row's cells in m_cellRanges
        std::int32_t groupStart = -1;
        std::uint16_t groupCount = 0;
        ColorRef shadeColor = 0;
        ColorRef paletteColor = 0;
        float xMin = 0.0f, xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
    };

    bool ProjectOne(const CTarvView& view, const PointRecord& world, PointRecord& out) const;
    int MeshRows(std::int32_t header) const; // rows that exist after the header
    void MeshCell(std::int32_t row, int k, PointRecord* out, int& n) const;
    const PointRecord* FacePoints(std::int32_t e) const;
    bool GrowSpans();
    void EnsureBuffers();
    bool InsertSpanAt(int j, double x0, double z0, double x1, double z1, std::int32_t face,
                      std::int32_t row, int cell);
    void RemoveSpanAt(int j);
    void InsertOneSpan(double x0, double z0, double x1, double z1, std::int32_t face,
                       std::int32_t row, int cell, bool allowCut, double* aside);
    void AddPolygonSpans(int axis, std::int32_t face, std::int32_t row, int cell, double at,
                         const PointRecord* points, int count);
    template <int axis>
    void AddPolygonSpansOn(std::int32_t face, std::int32_t row, int cell, double at,
                           const PointRecord* points, int count);
    void CollectSpans(int axis, double at);
    bool PumpAndCheckCancel(CTarvView& view, bool pump);
    // Lets waiting events through; false when they took the pass's surfaces away.
    bool PumpEvents(CTarvView& view);
    void FillRun(DeviceContext& dc, int x0, int x1, int row, ColorRef color, bool fine);
    void SetOutlinePixel(DeviceContext& dc, int x, int y, ColorRef color);
    void MaterialBytes(std::int32_t face, std::uint8_t bytes[11]) const;
    bool IsBorderCell(std::int32_t header, std::int32_t row, int cell) const;
    void ScanNeighbours(std::int32_t b, std::int32_t row, int cell, const PointRecord* polygon,
                        int n, const double faceNormal[3], std::int32_t start, int hits,
                        std::vector<double>& acc);
    void AddSharedNormals(const PointRecord* cand, int cn, const PointRecord* ref, int refCount,
                          const double faceNormal[3], std::vector<double>& acc) const;
    void ReleasePassState();
    // |v|, kept for the last v asked.
    double NormalLength(const double v[3]) const;
    mutable double m_lengthOf[3] = {0.0, 0.0, 0.0};
    mutable double m_length = 0.0;
    // DarkenColor's last answer and what it was for (the shadow table is fixed meanwhile).
    mutable bool m_darkKnown = false;
    mutable ColorRef m_darkColor = 0;
    mutable int m_darkDepth = 0, m_darkLevel = 0;
    mutable ShadeChannels m_dark;

    CTarvDoc* m_document = nullptr;
    CMainFrame* m_frame = nullptr;
    CTarvView* m_view = nullptr;
    std::int16_t m_colorMode = 0;
    std::int16_t m_lastCacheSlot = 79;
    std::int16_t m_cacheCount = 0;
    std::int16_t m_nextCacheSlot = 0;
    int m_spanCount = 0;
    int m_spanCapacity = 0;
    int m_insertHint = 0; // where the last span went in: the next search starts there
    int m_crossingCount = 0;
    int m_crossingCapacity = 0;
    std::vector<double> m_crossPos, m_crossDepth;
    std::vector<double> m_spanStart, m_spanEnd, m_spanStartDepth, m_spanEndDepth;
    std::vector<std::uint8_t> m_spanCells;
    std::vector<std::int32_t> m_spanRows, m_spanFaces;
    std::vector<double> m_currentNormals; // G normals, three doubles each
    struct CacheSlot {
        std::int32_t face = -1, row = -1;
        int cell = -1;
        ColorRef color = 0;
        int count = 0;
        double normals[27] = {};
    };
    std::array<CacheSlot, 80> m_cache{};
    // Every cell's normals once made in this pass (the ring above holds the last 80 only):
    // a cell met by many rows gets its smoothed normals once.
    struct NormalMemo {
        CacheSlot slot;
        double faceNormal[3];
        int ringSlot = -1; // where the cell last went into the ring
    };
    bool m_ringMixed = false; // the quick look-up has written ring slots since it was emptied
    std::unordered_map<std::uint64_t, NormalMemo> m_normalMemo; // planes
    std::vector<NormalMemo> m_cellMemos;     // mesh cells, in the order made
    std::vector<std::int32_t> m_cellMemoIndex; // by cell range: into m_cellMemos, -1 none
    void ForgetNormals()
    {
        m_normalMemo.clear();
        m_cellMemos.clear();
        m_cellMemoIndex.clear();
    }
    double m_smoothingAngle = 0.5235987755983;
    PointRecord m_textureOrigin{0.0, 0.0, 0.0, 1.0};
    ShadeNoiseTables m_noise;
    std::array<std::array<std::int16_t, 256>, 4> m_weights{};
    std::array<float, 256> m_shadow{};
    double m_box[6] = {};
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    std::vector<std::int16_t> m_errors; // two rows of three channels
    int m_errorWidth = 0;
    int m_currentError = 0;
    bool m_hasErrorRows = false;
    LatticeCell m_lattice;
    int m_offX = 0, m_offY = 0;
    std::int16_t m_shadowDivisor = 12;
    std::int16_t m_printingOutput = 0;
    bool m_onPrinter = false;
    bool m_preview = false;
    DeviceContext* m_memory = nullptr;       // the view's off-screen bitmap, null when none
    PumpPacer m_pacer;                       // the pass pumps events by time, not by row
    DeviceContext* m_screenTarget = nullptr; // the view's window surface when the pass took it
    DeviceContext* m_mirror = nullptr;       // the material preview's picture, null when none
    std::array<ShadeLight, 8> m_lights{};
    ShadeRandom m_random;
    std::vector<FaceWork> m_faces;
    std::vector<PointRecord> m_points;
    // Per mesh cell: the smallest and largest y and x of its corners, and its plane normal
    // once quick shading has asked for it (normal[0] > 1: not yet).
    struct CellRange {
        double yMin, yMax, xMin, xMax;
        double normal[3];
        bool lightKnown = false; // light: the lights' average term for that normal
        double light = 0.0;
        bool back = false; // turned away in a closed mesh: never seen, never scanned
    };
    // The cell a mesh span lies in, null for a plane or a row without cell ranges.
    CellRange* SpanCell(int span, std::int32_t face);
    // AverageLightTerm of a span's quick normal, made once per cell in a pass.
    double QuickLightTerm(int span, std::int32_t face, const double normal[3]);
    std::vector<CellRange> m_cellRanges;
    // The faces and cells met by a row (column) as the pass sweeps down (across): the cells
    // sorted by where they begin, and those the last row met, in drawing order, so a row looks
    // only at what it meets instead of every cell of every mesh.
    struct SweepItem {
        double lo, hi;
        std::int64_t key; // the drawing order: face or row, then cell
        std::int32_t face, row;
        int cell; // -1 for a plane
    };
    struct ActiveItem {
        std::int64_t key;
        double hi;
        std::int32_t face, row;
        int cell, n;
        int polygon; // a cell's polygon, made once, in m_activePolygons
    };
    using CellPolygon = std::array<PointRecord, 5>;
    std::vector<SweepItem> m_sweepItems;
    // The active list is merged on every row that brings new cells: its items are kept small
    // and their polygons stay put in slots that are handed back when a cell ends.
    std::vector<ActiveItem> m_active, m_activeMerged, m_activeNew;
    std::vector<CellPolygon> m_activePolygons;
    std::vector<int> m_freePolygons;
    std::size_t m_sweepNext = 0;
    int m_sweepAxis = -1; // -1 none built
    bool m_sweepUsable = false;
    double m_sweepAt = 0.0;
    std::size_t m_sweepFaces = 0, m_sweepCells = 0;
    // The face's range across the rows (axis 0, y) or the columns (axis 1, x).
    void FaceRange(int axis, std::int32_t e, double& lo, double& hi) const;
    bool BuildSweep(int axis);
    // Collects the spans by the sweep; false when it cannot serve this call.
    bool CollectSweptSpans(int axis, double at);
    void ForgetSweep() { m_sweepAxis = -1; }
    void BuildCellRanges();
    // Marks the cells of closed meshes that face away from the eye (parallel views only).
    void MarkBackCells(std::int32_t header);
    bool m_parallel = false; // the pass's view projects in parallel
    // The marked turned-away cells are left out, unless error diffusion carries every painted
    // pixel on to the next (the colour mode is known only once the rows begin).
    bool SkipsBackCells() const
    {
        return m_skipTurnedAway && m_colorMode != -2 && m_colorMode != -3;
    }
    bool m_skipTurnedAway = true;
    std::vector<std::uint8_t> m_marks;
    // Room for one face polygon, made once: a local array of that size would be cleared on
    // every span. Each user fills it afresh and calls no other user while it holds it.
    std::vector<PointRecord> m_polygonWork;
    PointRecord* PolygonWork()
    {
        if (m_polygonWork.empty())
            m_polygonWork.resize(kPolygonRoom);
        return m_polygonWork.data();
    }
    double m_faceNormal[3] = {0.0, 0.0, -1.0}; // of the face GetFaceNormals last took
    bool m_projected = false;
};
