// The HPGL plot reader: lexer, plotter state, scaling, and the entities a plot file adds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "store/StoreTypes.h"

class CTarvDoc;

// Fills up to `size` bytes; returns how many, 0 at the end, negative on a read error.
using HpglByteSource = std::function<int(std::uint8_t* buffer, int size)>;

class CHpglReader {
public:
    explicit CHpglReader(CTarvDoc& doc);
    CHpglReader(const CHpglReader&) = delete;
    CHpglReader& operator=(const CHpglReader&) = delete;

    // Runs the lexer over the whole source; 1 when it was read to its end.
    int Read(HpglByteSource source);
    // Entities the store refused during the read.
    int StoreRefusals() const { return m_refusals; }
    // Every command dispatched (counted, never read by the import).
    long CommandCount() const { return m_commandCounter; }

    // ---- lexer (character reader, tables, look-up, dispatch) ----
    void ReadHpglChar();
    int LookupHpglMnemonic(std::string_view mnemonic, int e);
    void ExecuteHpglCommands(int index);
    void SkipHpglEscape();
    // Index 1 to 42 of a two-letter mnemonic in the table, 0 when it is not an entry.
    static int HpglMnemonicIndex(std::string_view mnemonic);

    // ---- plotter state and output ----
    void InitHpglState();
    void SetHpglDefaults();
    void EmitHpglEntity();
    void PlotHpglPoints();
    void HpglRectangle(int kind); // 0 EA, 1 ER, 2 RA, 3 RR
    void HpglPolygonMode();
    void HpglEdgeOrFillPolygon(bool fill);
    void HpglFillType();
    void HpglLineType();
    void HpglScale();
    void HpglInputP1P2();
    void HpglTickLength();
    void HpglXTick();
    void HpglYTick();
    static std::uint32_t HpglPenColor(int pen);
    void SetHpglHatchName();

    // ---- arcs, circles, wedges ----
    void HpglArc(bool relative);
    void HpglCircle();
    void HpglWedge(bool fill);

    // ---- labels, symbols, user-defined characters ----
    void ReadHpglLabel();
    void DrawHpglLabelText();
    void ApplyHpglLabelOrigin();
    void ComputeHpglLabelGeometry();
    void HpglCharacterPlot();
    void HpglAbsoluteDirection();
    void HpglRelativeDirection();
    void HpglRelativeCharSize();
    void HpglSymbolMode();
    void DrawHpglSymbol();
    void HpglUserCharacter();

    static constexpr int kBlockSize = 129;
    static constexpr int kBatchLimit = 300;
    static constexpr int kPathRoom = 301;
    static constexpr int kPathPiece = 200;
    static constexpr int kPolygonRoom = 300;
    static constexpr int kTextRoom = 255;
    // Drawing units per plotter unit: 15200 plotter units make 620 drawing units (single
    // precision, as the plots of old drawings were converted).
    static constexpr double kUnit = 0.04078947380185127;

private:
    struct Pt {
        double x = 0.0, y = 0.0;
    };
    enum PolygonState { kPolygonOff, kPolygonPending, kPolygonRecording };

    double Param(int i) const { return m_param[static_cast<std::size_t>(i)]; }
    void StoreParameter();
    void SetPath(std::initializer_list<Pt> points);
    // Adds a point to the path; a full path goes out first and restarts at its last point.
    void AppendPathPoint(Pt p);
    void PolygonAppend(Pt p);
    void EmitAs(std::uint16_t type, bool penDown);
    void EmitTwoPointLine(Pt a, Pt b);
    bool UnequalScales() const { return m_xScale != m_yScale; }
    Pt ToPlotter(Pt p) const;
    Pt FromPlotter(Pt p) const;
    void MoveAcrossBaseline(Pt& p) const;
    void AddLabelEntity(const std::string& text);

    CTarvDoc& m_doc;
    HpglByteSource m_source;

    // reader
    std::array<std::uint8_t, kBlockSize> m_block{};
    int m_blockPos = 0;
    int m_blockFill = 0;
    int m_raw = 0;
    int m_upper = 0;
    int m_class = 0;
    std::string m_token;
    int m_state = 1;
    int m_command = 0;
    std::vector<double> m_param;
    int m_paramCount = 0;
    double m_lastValue = 0.0;
    long m_commandCounter = 0;
    bool m_batchCut = false;  // running a full batch of 300, more of the list follows
    bool m_continued = false; // running the rest of a list cut into batches
    int m_terminator = 3;

    // plotter state
    Pt m_pen;
    bool m_penDown = false;
    bool m_relative = false;
    int m_penNumber = 0;
    std::uint32_t m_penColor = 0x02000000;
    Pt m_p1, m_p2;
    bool m_scaling = false;
    double m_xScale = 1.0, m_yScale = 1.0, m_xOffset = 0.0, m_yOffset = 0.0;
    bool m_rotated = false;
    int m_fillType = 1;
    double m_fillAngle = 0.0;
    bool m_brokenLine = false;
    std::vector<Pt> m_path;
    std::uint16_t m_entityType = 1;
    std::string m_entityText;
    std::vector<Pt> m_polygon; // index 0 unused, points 1 to 300
    int m_polygonCount = 0;
    Pt m_polygonFirst, m_subPathFirst;
    PolygonState m_polygonState = kPolygonOff;
    std::vector<int> m_subPathEnds;
    double m_xTickUp = 0.0, m_xTickDown = 0.0, m_yTickRight = 0.0, m_yTickLeft = 0.0;
    Pt m_crPoint;

    // label settings
    double m_run = 1.0, m_rise = 0.0;
    bool m_relativeDirection = false;
    double m_charWidth = 0.285, m_charHeight = 0.375;
    bool m_relativeSize = false;
    double m_slant = 0.0;
    int m_labelOrigin = 1;
    bool m_symbolMode = false;
    char m_symbol = 0;
    // derived geometry
    double m_cos = 1.0, m_sin = 0.0, m_theta = 0.0, m_w = 0.0, m_h = 0.0, m_phi = 0.0;
    double m_labelLength = 0.0;

    // output
    std::vector<PointRecord> m_out;
    std::string m_emptySuffix;
    int m_refusals = 0;
};

// The German message shown when a plot file does not open.
std::string HpglOpenFailedText(const std::string& path);

// Reads a plot held in memory into the drawing: 1 when read to its end, 0 when the work
// blocks could not be had (nothing changed). Entities the store refused are reported once.
int ImportHpglBytes(CTarvDoc& doc, std::string_view bytes);
// The Files worker's row of command 10066: the import worker's HPGL import, then the views
// updated and fitted when it succeeded.
int RunHpglImport(CTarvDoc& doc, std::uint16_t id, std::uint32_t arg, PointRecord* points,
                  int count);
// The import's step after the file choice: reads the plot file at `path` into the drawing;
// 0 with a message when it does not open. The caller updates and fits the views on 1.
int ImportHpglFile(CTarvDoc& doc, const std::string& path);
