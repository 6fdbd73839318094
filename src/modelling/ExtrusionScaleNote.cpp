// The scale factors the last variable extrusion built with, kept for the macro recorder.
#include "modelling/ExtrusionScaleNote.h"

#include <algorithm>
#include <vector>

#include "doc/CMainFrame.h"

namespace {

std::vector<float>& Noted()
{
    static std::vector<float> scales;
    return scales;
}

} // namespace

void NoteExtrusionScales(int count)
{
    std::vector<float>& noted = Noted();
    noted.clear();
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || count <= 0)
        return;
    const std::span<float> table = frame->ExtrudeVaryTable();
    const std::size_t n =
        std::min({std::size_t(count), table.size(), std::size_t(kExtrudeVaryFactors)});
    noted.assign(table.begin(), table.begin() + std::ptrdiff_t(n));
}

std::span<const float> NotedExtrusionScales()
{
    return Noted();
}
