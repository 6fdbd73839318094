// The program's button pictures, drawn from the text table images/tools.txt: tool strips of
// 16 x 15 images by command id, the close button and the dialogs' OK and Cancel buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceContext.h"

inline constexpr int kToolImageWidth = 16;
inline constexpr int kToolImageHeight = 15;

// One drawing step of a picture, as the table writes it.
struct ToolImageOp {
    enum class Kind { Pen, Fill, Font, Line, Rect, Poly, Circle, Ellipse, Dot, Text, Copy };
    Kind kind = Kind::Line;
    std::vector<int> values; // coordinates, sizes, pen width
    ColorRef color = 0;      // pen and fill colours
    bool none = false;       // a pen or fill of "none"
    std::string text;        // the text of a Text step; "strip:id" or a name for Copy
};

struct ToolImage {
    std::string key; // the command id in a strip, the name of a picture
    std::vector<ToolImageOp> ops;
};

struct ToolPicture {
    std::string name; // a strip's number, or a picture's name ("OKU")
    bool strip = false;
    int width = 0; // of one cell
    int height = 0;
    ColorRef background = 0xC0C0C0;
    std::vector<ToolImage> images; // a picture has one
};

struct ToolImageTable {
    std::vector<ToolPicture> pictures;
    const ToolPicture* Find(std::string_view name) const;
};

// Reads a table; every malformed line is reported ("line n: ...") and skipped, never fatal.
ToolImageTable ParseToolImageTable(std::string_view text, std::vector<std::string>* errors);

// Draws a picture of the table: a strip as its cells side by side in table order.
DCBitmap RenderToolPicture(const ToolImageTable& table, const ToolPicture& picture);

// The program's own table, read once.
const ToolImageTable& GetToolImageTable();

// A strip by its bitmap resource number (2, 5000, 5001, ...); null when the program has none.
const DCBitmap* GetToolStrip(int bitmap);
// The command ids of a strip's images, in order.
std::vector<std::uint16_t> ToolStripIds(int bitmap);
// Image `index` of a strip (16 x 15); nothing when the strip is short.
std::optional<DCBitmap> GetToolStripImage(int bitmap, int index);
// A picture by its name: "OKU", "OKD", "OKF", "CANCELU", "CANCELD", "CANCELF", "IDB_SYSBTN",
// "IDB_SYSBTNDN"; null when there is none.
const DCBitmap* GetNamedToolBitmap(std::string_view name);
