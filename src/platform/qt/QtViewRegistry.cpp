// The registry of view widgets.
#include "platform/qt/QtViewRegistry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>

namespace {

// Maps core view pointers to their widgets in one process-wide map, built on first use. A QPointer
// turns null when its widget is destroyed, so a dead entry reads as not found until Prune erases
// it during a registration or listing. The view pointer serves as a key and is not dereferenced
// here.
std::map<const void*, QPointer<QWidget>>& Views()
{
    static std::map<const void*, QPointer<QWidget>> views;
    return views;
}

void Prune()
{
    auto& views = Views();
    for (auto it = views.begin(); it != views.end();)
        it = it->second.isNull() ? views.erase(it) : std::next(it);
}

} // namespace

// A later widget replaces the earlier one for the same view, and a null widget removes the entry.
void RegisterViewWidget(const void* view, QWidget* widget)
{
    Prune();
    if (widget)
        Views()[view] = widget;
    else
        Views().erase(view);
}

void UnregisterViewWidget(QWidget* widget)
{
    auto& views = Views();
    for (auto it = views.begin(); it != views.end();)
        it = it->second == widget ? views.erase(it) : std::next(it);
}

QWidget* FindViewWidget(const void* view)
{
    auto it = Views().find(view);
    return it == Views().end() ? nullptr : it->second.data();
}

bool IsViewWidget(const QObject* object)
{
    // Without this test, null would match the entry of a destroyed widget.
    if (!object)
        return false;
    for (const auto& [view, widget] : Views())
        if (widget.data() == object)
            return true;
    return false;
}

std::vector<QWidget*> ViewWidgets()
{
    Prune();
    std::vector<QWidget*> widgets;
    for (const auto& [view, widget] : Views())
        widgets.push_back(widget.data());
    return widgets;
}
