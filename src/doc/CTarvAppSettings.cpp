// The application object's small operations: the extrusion table, directories, clipboard name.
#include <algorithm>
#include <vector>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "platform/Paths.h"

std::uint16_t NativeClipboardFormat = 0;

NewEntitySettings CTarvApp::GetNewEntitySettings() const
{
    NewEntitySettings settings;
    settings.color = CurrentColor;
    settings.lineWidth = CurrentLineWidth;
    settings.attribute2 = CurrentSecondAttribute;
    settings.smooth = CurrentSmoothing;
    return settings;
}

DeviceContext* CTarvApp::GetPreviewDrawingDC() const
{
    const CMainFrame* frame = GetMainFrame();
    return frame && frame->m_previewDrawing ? PreviewDC.get() : nullptr;
}

void CTarvApp::ResetExtrudeVaryTable(float value)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    std::span<float> table = frame->ExtrudeVaryTable();
    const std::size_t n = std::min<std::size_t>(table.size(), kExtrudeVaryFactors);
    std::fill_n(table.begin(), n, value);
}

void CTarvApp::SplitDirectory(std::string& target, const std::string& path)
{
    if (path.empty())
        return;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        // A bare file name has no directory part.
        target.clear();
        return;
    }
    std::string directory = path.substr(0, slash + 1);
    // Trailing slashes go, but the root keeps its one: "/" is a directory, "" is none.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    target = directory;
}

std::uint16_t RegisterClipboardFormat(const std::string& name)
{
    // Ids of registered formats start where the platform's named formats always started.
    static std::vector<std::string> names;
    if (name.empty())
        return 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsNoCase(names[i], name))
            return std::uint16_t(0xC000 + i);
    if (names.size() >= 0x3FFF)
        return 0;
    names.push_back(name);
    return std::uint16_t(0xC000 + names.size() - 1);
}
