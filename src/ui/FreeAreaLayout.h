// The drawing frames laid out again when docked bars or fixed bars change the free client area.
#pragma once

#include <optional>

#include <QRect>
#include <QSize>

class QMainWindow;
class QMdiArea;

// One edge of a frame carried from an area of length `before` to one of length `after`:
// the frames that tiled the old area tile the new one edge for edge.
int ScaleEdge(int edge, int before, int after);
QRect ScaleFrameRect(const QRect& frame, QSize before, QSize after);

// Recalculates the main window's layout; when the MDI area's viewport changed size, the
// normal frames in it are moved and sized to keep their share of the free area (maximised
// frames follow the area themselves, minimised ones keep their icons' places).
// `areaBefore` is the viewport's size before the bars changed (a shown bar may already have
// taken its room); without it the size at the call.
void RecalcLayoutKeepingViews(QMainWindow& window, std::optional<QSize> areaBefore);
// The MDI area viewport's size now (empty without one).
QSize FreeAreaSize(QMainWindow& window);
void FitFramesToArea(QMdiArea& area, QSize before);
