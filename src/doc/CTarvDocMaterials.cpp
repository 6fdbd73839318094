// CTarvDoc: the material table.
#include <cstring>

#include "doc/CTarvDoc.h"

// Keeps the drawing's material table: finds records by name, reads and writes single fields, and
// adds records. The setters share one rule for an index the table does not hold: they append a new
// record, and the field setters build it from GeneralCopy. The getters answer such an index with
// zero, an empty name or a default record. New records enter through AddMaterial, which hands
// errorFlags_ on to the table.
int CTarvDoc::AddMaterial(const MaterialRecord& record)
{
    return materials_.Add(record, errorFlags_);
}

int CTarvDoc::IsNewMaterial(const MaterialRecord& record) const
{
    // A named record is compared by name alone, and one without a name by its first 11 bytes.
    bool byName = record.Name()[0] != '\0';
    for (int i = 0; i < materials_.Count(); ++i) {
        const MaterialRecord& other = materials_[i];
        if (byName ? MaterialNamesEqual(other.Name(), record.Name())
                   : std::memcmp(other.bytes, record.bytes, 11) == 0)
            return 0;
    }
    return 1;
}

int CTarvDoc::FindMaterial(const char* name) const
{
    for (int i = 0; i < materials_.Count(); ++i) {
        if (MaterialNamesEqual(materials_[i].Name(), name))
            return i;
    }
    return -1;
}

int CTarvDoc::DeleteMaterial(int index)
{
    if (!materials_.Holds(index))
        return 0;
    materials_.Erase(index);
    return 1;
}

int CTarvDoc::PutMaterial(int index, const MaterialRecord& record)
{
    if (!materials_.Holds(index))
        return AddMaterial(record);
    materials_[index] = record;
    return 1;
}

void CTarvDoc::GetMaterial(int index, MaterialRecord& record) const
{
    record = materials_.Holds(index) ? materials_[index] : MaterialRecord();
}

void CTarvDoc::GetMaterialName(int index, char* buffer) const
{
    const char* name = materials_.Holds(index) ? materials_[index].Name() : "";
    // The length stops at kNameMax even when no terminator is found, so buffer needs room for
    // kNameMax + 1 characters.
    size_t length = strnlen(name, MaterialRecord::kNameMax);
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
}

uint32_t CTarvDoc::GetMaterialColor(int index) const
{
    if (!materials_.Holds(index))
        return 0;
    const uint8_t* b = materials_[index].bytes;
    // Byte 6 is the lowest and byte 8 the highest of the three: 0x10, 0x20 and 0x30 in bytes 6, 7
    // and 8 give 0x02302010.
    return 0x02000000u | (uint32_t(b[8]) << 16) | (uint32_t(b[7]) << 8) | b[6];
}

int CTarvDoc::MaterialByte(int index, int byte) const
{
    return materials_.Holds(index) ? materials_[index].bytes[byte] : 0;
}

// A material built field by field starts as a copy of "General" (or of record 0).
MaterialRecord CTarvDoc::GeneralCopy() const
{
    int general = FindMaterial("General");
    if (general < 0 && materials_.Count() > 0)
        general = 0;
    return general >= 0 ? materials_[general] : MaterialRecord();
}

int CTarvDoc::SetMaterialByte(int index, int byte, uint8_t value)
{
    if (materials_.Holds(index)) {
        materials_[index].bytes[byte] = value;
        return 1;
    }
    MaterialRecord copy = GeneralCopy();
    copy.bytes[byte] = value;
    return AddMaterial(copy);
}

int CTarvDoc::SetMaterialColor(int index, uint32_t color)
{
    int result = SetMaterialByte(index, 6, static_cast<uint8_t>(color & 0xFF));
    if (!result)
        return 0;
    // The call above may have appended a record for an index not held, and that record is then the
    // last one. The other two bytes must go there rather than add records of their own.
    int held = materials_.Holds(index) ? index : materials_.Count() - 1;
    materials_[held].bytes[7] = static_cast<uint8_t>((color >> 8) & 0xFF);
    materials_[held].bytes[8] = static_cast<uint8_t>((color >> 16) & 0xFF);
    return 1;
}

int CTarvDoc::SetMaterialName(int index, const char* name)
{
    std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
    if (materials_.Holds(index)) {
        SetMaterialRecordName(materials_[index], text);
        return 1;
    }
    MaterialRecord copy = GeneralCopy();
    SetMaterialRecordName(copy, text);
    return AddMaterial(copy);
}
