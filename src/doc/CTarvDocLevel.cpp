// CTarvDoc: the top command level's points and parameter text, reference points, redraws.
#include <algorithm>
#include <cstring>

#include "commands/Feedback.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

namespace {
// Collects the points and the parameter text of the command on top of the command stack, and keeps
// the document's reference points. AddLevelPoint passes through AddLevelPointEx, which stores the
// point and draws its marker; GetLastLevelPoint reads the newest one back. Points and text have
// fixed room: a level point too many is refused, while text and reference points are cut.
constexpr uint16_t kSketchCommand = 10021;
}

int CTarvDoc::AddLevelPoint(const PointRecord& point) { return AddLevelPointEx(point, 1); }

int CTarvDoc::AddLevelPointEx(const PointRecord& point, int draw)
{
    CommandLevel& level = commandStack_.Top();
    if (level.pointCount < 0 || level.pointCount >= kLevelPointRoom)
        return 0;
    PointRecord entered = point;
    // The caller's w is replaced: 1 for a new place, 0 for an exact repeat on this level. Entering
    // (1,2,0), (4,2,0), (1,2,0) gives 1, 1, 0.
    entered.w = 1.0;
    for (int i = 0; i < level.pointCount; ++i) {
        const PointRecord& earlier = level.points[i];
        if (earlier.x == point.x && earlier.y == point.y && earlier.z == point.z) {
            entered.w = 0.0;
            break;
        }
    }
    level.points[level.pointCount++] = entered;
    ++pointsEntered_;
    if (draw && runningCommand_ != kSketchCommand)
        ::DrawPointMarker(*this, entered);
    return 1;
}

int CTarvDoc::GetLastLevelPoint(PointRecord& point) const
{
    if (commandStack_.count <= 0)
        return 0;
    const CommandLevel& level = commandStack_.Top();
    if (level.pointCount <= 0 || level.pointCount > kLevelPointRoom)
        return 0;
    point = level.points[level.pointCount - 1];
    return 1;
}

// The buffer must have room for kParameterRoom bytes; the result is 0 for an empty line.
int CTarvDoc::GetParameterLine(char* buffer) const
{
    const CommandLevel& level = commandStack_.Top();
    size_t length = strnlen(level.parameter, CommandLevel::kParameterRoom - 1);
    std::memcpy(buffer, level.parameter, length);
    buffer[length] = '\0';
    return length > 0 ? 1 : 0;
}

void CTarvDoc::SetParameterLine(const char* text)
{
    CommandLevel& level = commandStack_.Top();
    // A null text empties the line.
    size_t length = text != nullptr ? strnlen(text, CommandLevel::kParameterRoom - 1) : 0;
    if (length > 0)
        std::memcpy(level.parameter, text, length);
    level.parameter[length] = '\0';
}

// Returns how many points were kept, which can be fewer than n; a negative n empties the set.
int CTarvDoc::SetReferencePoints(const PointRecord* points, int n)
{
    n = std::clamp(n, 0, kReferencePointRoom);
    for (int i = 0; i < n; ++i)
        referencePoints_.points[i] = points[i];
    referencePoints_.count = static_cast<int16_t>(n);
    return n;
}

void CTarvDoc::RedrawAllViews()
{
    for (CTarvView* view : views_)
        view->RegenerateWholeView();
}
