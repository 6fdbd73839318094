// The document's named views: add, read and name look-up.
#include "doc/NamedViews.h"

#include <cstring>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

// Copies a view's camera into a plain record and keeps such records in the document's list, up to
// a fixed limit. Adding appends to that list, and the two look-ups read it by zero-based index.
// Each of the three document methods returns 1 on success and 0 when the list is full or the index
// is out of range.
NamedView NamedViewFromCamera(const CTarvView& view, const char* name)
{
    NamedView record;
    record.projection = view.projection;
    record.scale = view.scale;
    record.elevation = view.elevation;
    record.azimuth = view.azimuth;
    record.roll = view.roll;
    record.target = view.target;
    record.eyeOffset = {view.eyeOffset.x, view.eyeOffset.y, view.eyeOffset.z, 1.0};
    record.depthValue = view.backDistance;
    record.stepValue = view.frontDistance;
    // The name field starts zeroed and its last byte is not written, so a long name is cut and
    // still ends in NUL; a null name leaves it empty.
    if (name)
        std::strncpy(record.name.data(), name, record.name.size() - 1);
    return record;
}

int CTarvDoc::AddNamedView(const NamedView& record)
{
    if (int(namedViews_.size()) >= kMaxNamedViews)
        return 0;
    namedViews_.push_back(record);
    // The name always ends inside its field, whatever the caller filled in.
    namedViews_.back().name.back() = '\0';
    return 1;
}

int CTarvDoc::GetNamedView(int index, NamedView& out) const
{
    if (index < 0 || index >= int(namedViews_.size()))
        return 0;
    out = namedViews_[std::size_t(index)];
    return 1;
}

int CTarvDoc::GetNamedViewName(int index, std::string& out) const
{
    // Cleared before the range check, so a bad index leaves an empty string, whereas GetNamedView
    // leaves its output untouched.
    out.clear();
    if (index < 0 || index >= int(namedViews_.size()))
        return 0;
    out = namedViews_[std::size_t(index)].name.data();
    return 1;
}
