// The button pictures of the image table as Qt pixmaps, drawn once and kept.
#pragma once

#include <string_view>

#include <QPixmap>

// A whole strip (2, 5000, 5001, ...); a null pixmap when the program has none.
QPixmap ToolStripPixmap(int bitmap);
// A picture by name ("OKU", "CANCELF", "IDB_SYSBTN", ...); a null pixmap when there is none.
QPixmap NamedBitmapPixmap(std::string_view name);
