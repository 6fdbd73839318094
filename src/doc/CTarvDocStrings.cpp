// CTarvDoc: the drawing's string table.
#include "doc/CTarvDoc.h"

// Passes the drawing's string calls on to the table in strings_. An id of 0 means that none is
// free, and FindFreeStringId turns it into a failed result.
int CTarvDoc::FindFreeStringId(int32_t& id)
{
    id = strings_.FindFreeId();
    return id != 0 ? 1 : 0;
}

int CTarvDoc::StoreString(std::string_view text, int32_t id)
{
    return strings_.StoreString(text, id);
}

int32_t CTarvDoc::AddString(std::string_view text) { return strings_.AddString(text); }

int CTarvDoc::GetString(char* buffer, int32_t id, int max) const
{
    return strings_.GetString(buffer, id, max);
}

int CTarvDoc::GetStringToCString(std::string& text, int32_t id) const
{
    std::string_view stored = strings_.Text(id);
    // An id the table does not hold leaves text as it was. The result is the length, so a held but
    // empty string gives 0 as well.
    if (!strings_.Holds(id))
        return 0;
    text.assign(stored);
    return static_cast<int>(stored.size());
}

int CTarvDoc::DeleteString(int32_t id) { return strings_.DeleteString(id); }

int CTarvDoc::ReadHeapString(uint32_t offset, char* buffer, int max) const
{
    return strings_.ReadHeapString(offset, buffer, max);
}

int CTarvDoc::ReadHeapStringRaw(uint32_t offset, char* buffer) const
{
    return strings_.ReadHeapStringRaw(offset, buffer);
}

int CTarvDoc::WriteHeapString(uint32_t offset, std::string_view text)
{
    return strings_.WriteHeapString(offset, text);
}
