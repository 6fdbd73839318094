// The IGES reader's internal model: directory entries, their parameters and what they make.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/Matrix.h"
#include "store/StoreTypes.h"

// One entity an entry makes, held until the whole file is converted.
struct IgesItem {
    uint16_t type = 0;
    std::vector<PointRecord> points;
    std::string text;
    int members = 0; // mesh header: its rows (points stay empty)
};

// One directory entry with its parameter entry.
struct IgesEntry {
    int fields[20] = {};
    int32_t sequence = 0;       // the first D line's sequence number
    int mappedType = 0;         // MapIgesEntityType's answer; 0 makes nothing
    std::vector<double> params; // params[0] is parameter 1, the entity type
    std::vector<std::string> strings;
    bool readable = true;  // the parameters tokenized
    bool skipped = false;  // counted, makes nothing
    bool consumed = false; // used up by another entry
    int definition = -1;   // member of that subfigure definition
    std::vector<IgesItem> items;
    int Type() const { return fields[0]; }
    int Form() const { return fields[14]; }
    int MatrixPointer() const { return fields[6]; }
    double P(int n) const
    {
        return n >= 1 && size_t(n) <= params.size() ? params[size_t(n - 1)] : 0.0;
    }
};

// The whole file after reading, before entities go into the drawing.
struct IgesFile {
    std::vector<IgesEntry> entries;    // by directory order: entry i has sequence 2i + 1
    std::map<int, long> skippedByType; // entries read but not converted
    long badReferences = 0;            // pointers, counts and indexes that did not fit
    bool selfContaining = false;       // a subfigure definition containing itself
    long membersOverLimit = 0;         // definitions past the 128th
    std::vector<int> definitions;      // entry indexes of the 308 entries, in order
};

// The tokenizer's character class and the transition table (data, rows by class).
int IgesCharClass(char c);
extern const int8_t kIgesTransitions[9][10];

// Fills the 20 fields of a two-line directory entry; a field that does not convert is 0.
void ParseIgesDirectoryEntry(std::string_view first, std::string_view second, int out[20]);
// The entity type (0: none) for an IGES type and form.
int MapIgesEntityType(int type, int form);
// Tokenizes one entry's parameter text; false on a refused character, an overlong list or a
// Hollerith length past the text.
bool ParseIgesParameters(std::string_view text, std::vector<double>& params,
                         std::vector<std::string>& strings);
// Splits the bytes into records and reads the directory and parameter sections.
bool ReadIgesFile(std::string_view bytes, IgesFile& file);
// Converts every entry, referenced entries before their users.
void ConvertIgesEntries(IgesFile& file);
// The entry index a pointer names, or -1 when it names no entry's first line.
int IgesEntryIndex(const IgesFile& file, double pointer);
// Chord points of an arc or conic item at its z.
void TessellateIgesArc(const IgesItem& arc, std::vector<PointRecord>& out);
double EvaluateIgesCubic(const double c[4], double u);
double EvaluateIgesBicubic(const double c[16], double u, double v);
// A 124 entry's matrix: rows (R11 R12 R13 T1) ... (0 0 0 1).
void GetIgesMatrix(const IgesEntry& entry, Matrix4& m);
void TransformIgesPoint(const Matrix4& m, const PointRecord& p, PointRecord& out);
// Applies every entry's directory matrix to its items.
void ApplyIgesTransformations(IgesFile& file);
// The copies every top-level instance places, each with the instance's entry index.
void ExpandIgesSubfigures(IgesFile& file, std::vector<std::pair<int, IgesItem>>& out);
