// What the drawing file dialogs compute without a toolkit: file facts, 2-D names, the type
// list, the preview's choice of picture and the drawing of a thumbnail.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "display/SlideShows.h" // SaneSlideSeconds, the rule the seconds field keeps to
#include "platform/DeviceContext.h"

class CTarvDoc;
class CTarvView;
class HeadlessViewWindow;

// "1,234,567   12/26/2026  13:05:09": the size in groups of three, three blanks, the UTC date
// (month/day/four-digit year), two blanks and the time.
std::string FormatFileInfo(std::int64_t size, std::time_t stamp);
// The facts of a file; false (text emptied) when it cannot be read or stat'ed.
bool ReadFileInfo(const std::string& path, std::string& text);

// The type list's position On2DFormat selects: "TV 2D Binär (*.tw2)" (3) for 2-D, else
// "Tarvendix 3D (*.tw3;*.tv3)" (2).
int TwoDFormatFilterIndex(bool twoD);
// The name with the digit behind its first ".tw" (else ".tv", any case) set to 2 or 3 and
// the name ending there; a name without either stays as it is. Case is kept.
std::string TwoDFormatName(const std::string& name, bool twoD);

// The slide seconds typed into 6407: a number, exactly 0 becomes 0.1; no number gives 1.0.
float ReadSlideSeconds(const std::string& text);
// What 6407 shows when the dialog opens ("%1.1f").
std::string FormatSlideSeconds(float seconds);

// The program's controls a dialog mode lays out beside Qt's file dialog. Open: 2 slide list,
// 3 drawing or bitmap, 6 animation template; save: 1 animation template, 4 drawing, 5 bitmap,
// 7 slide list.
struct DrawingDialogLayout {
    bool known = false;        // a mode of the program's own dialogs
    bool save = false;
    const char* caption = "";  // Windows-1252; empty: the caller's title
    bool fileFacts = false;    // the group "Gewählte Datei" with 1100 and 1101
    bool preview = false;      // 1103 and the preview area 6370
    bool seconds = false;      // 6407 beside "Anzeige/Bild (Sek.):"
    bool formatOptions = false; // 4029, 4022 and 6179
    bool makePictures = false; // 6362 "Bilder erstellen"
    bool displayModes = false; // the group 6437 with 6438 to 6440
};
DrawingDialogLayout DrawingDialogLayoutOf(int mode, bool save);

// What the preview shows for a selected file (a full path).
enum class PreviewKind : std::uint8_t {
    DrawDrawing,      // ".tv3": the drawing is drawn, no preview file is written
    ShowBitmap,       // ".bmp": the picture itself
    ShowPreviewFile,  // a valid ".prv" beside the file
    DrawAndWriteFile, // the drawing is drawn and written as its ".prv"
};
struct PreviewPlan {
    PreviewKind kind = PreviewKind::DrawAndWriteFile;
    std::string picture; // the file the area paints (bitmap or preview file); empty: none
};
// The preview file of a path: everything from the file name's last point replaced by ".prv"
// (appended when the name has none).
std::string PreviewFileOf(const std::string& path);
PreviewPlan PlanPreview(const std::string& path);

// The open dialog's preview work: a drawing to draw in (the active one, else a windowless
// drawing made once and kept until the object goes) and the thumbnail of a file.
class CDrawingPreview {
public:
    CDrawingPreview();
    ~CDrawingPreview();
    CDrawingPreview(const CDrawingPreview&) = delete;
    CDrawingPreview& operator=(const CDrawingPreview&) = delete;

    // Runs the preview of path onto dc (the preview area, client rectangle); the plan says
    // what the area paints afterwards. The working view's camera, previous camera included,
    // is left as it was.
    PreviewPlan Run(const std::string& path, DeviceContext& dc, const DCRect& client);
    // Paints the area as the plan says: face colour, then the picture stretched over it.
    static void Paint(const PreviewPlan& plan, DeviceContext& dc, const DCRect& client);
    bool MadeWindowlessDrawing() const { return m_doc != nullptr; }

private:
    bool DrawThumbnail(CTarvDoc& doc, const std::string& path, DeviceContext& dc,
                       const DCRect& client);
    std::unique_ptr<CTarvDoc> m_doc;
    std::unique_ptr<CTarvView> m_view;
    std::unique_ptr<HeadlessViewWindow> m_window;
};
