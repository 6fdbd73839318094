// Pasting clipboard text: measuring the block into the paste box and placing one text a line.
#include <algorithm>
#include <string>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "exchange/CTvImport.h"
#include "platform/CNumbers.h"
#include "platform/MessageSink.h"

namespace {

// Runs of CR and LF separate lines, so empty lines vanish and LF-only text splits too.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        // Leading breaks are skipped before each line, so "a\r\n\r\nb" gives "a" and "b", and a
        // text of nothing but breaks ends here with an empty list.
        const size_t start = text.find_first_not_of("\r\n", at);
        if (start == std::string::npos)
            break;
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        at = end;
    }
    return lines;
}

} // namespace

// Runs over the lines twice: the first pass cuts and measures them and leaves the box in the
// document, the second adds the entities. With place zero it stops after the first pass.
int CTvImport::PasteTextBytes(const std::string& text, int place, int count,
                              const PointRecord* points)
{
    if (!document)
        return 0;
    CTarvApp& app = GetTarvApp();
    textHeight = app.Text2DSize;
    const double h = textHeight;
    const double gap = 0.25 * h;
    std::string suffix;
    app.AppendFontSuffix(suffix);
    // A suffix of 10 characters leaves 245 for the line; one of 255 or more leaves none.
    const size_t room = suffix.size() < 255 ? 255 - suffix.size() : 0;
    std::vector<std::string> lines = SplitLines(text);
    double widest = 0.0;
    double xs[4], ys[4];
    int n = 0;
    int cut = 0;
    for (std::string& line : lines) {
        // Text and font description together fit an entity's 255 characters.
        if (line.size() > room) {
            line.resize(room);
            ++cut;
        }
        TextExtentFromGlyphs(xs, ys, h, line, n, *this);
        widest = std::max(widest, xs[1]);
    }
    InsertAnchors box;
    box.boxMax = PointRecord{widest, h * double(lines.size()), 0.0, 1.0};
    box.count = 0;
    document->insertAnchors = box;
    if (!place)
        return 1;
    const double x0 = points && count > 0 ? points[0].x : 0.0;
    const double y0 = points && count > 0 ? points[0].y : 0.0;
    // Lines are placed from the top down and the last one stands on y0. With h 16 and gap 4, three
    // lines start at y0 + 40, y0 + 20 and y0.
    double baseY = y0 + (h + gap) * double(lines.empty() ? 0 : lines.size() - 1);
    int added = 0;
    refused = 0;
    for (std::string& line : lines) {
        TextExtentFromGlyphs(xs, ys, h, line, n, *this);
        // The last two corners change places, so the entity gets them in the order ReadDxfText
        // uses: origin, along the width, up the height, then the far corner.
        static constexpr int kOrder[4] = {0, 1, 3, 2};
        PointRecord p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = PointRecord{xs[kOrder[i]] + x0, ys[kOrder[i]] + baseY, 0.0, 1.0};
        // The suffix is added only after measuring, so it does not widen the text.
        app.AppendFontSuffix(line);
        if (document->AddEntityWithPoints(kImpText, p, 4, line))
            ++added;
        else
            ++refused;
        baseY -= h + gap;
    }
    // If the store reports no flags of its own, refused lines are still reported as an entity
    // error.
    if (refused > 0)
        ReportStoreErrors(document->GetStoreErrorFlags() ? document->GetStoreErrorFlags()
                                                         : StoreErrorFlags(kStoreErrorEntities));
    if (cut > 0)
        GetMessageSink().ShowMessage(
            "Einf\xFCgen",
            cut == 1 ? FormatC("Eine Zeile des Textes war l\xE4nger als %d Zeichen: Sie wurde "
                               "nach %d Zeichen abgeschnitten.",
                               int(room), int(room))
                     : FormatC("%d Zeilen des Textes waren l\xE4nger als %d Zeichen: Sie wurden "
                               "nach %d Zeichen abgeschnitten.",
                               cut, int(room), int(room)),
            MB_OK | MB_ICONINFORMATION);
    // One line placed is enough for success; refused lines have been reported above.
    return added > 0 ? 1 : 0;
}

int CTvImport::PasteText(int place, int count, const PointRecord* points)
{
    std::optional<std::string> text = GetClipboardPort().GetText();
    if (!text)
        return 0;
    return PasteTextBytes(*text, place, count, points);
}
