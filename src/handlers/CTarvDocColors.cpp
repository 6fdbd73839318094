// The colour, layer and material commands, the info box steps and the text box's buttons.
#include <cstring>
#include <string>
#include <vector>

#include "bars/Infoboxes.h"
#include "commands/Feedback.h"
#include "display/FontSuffix.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "handlers/DocCommandTable.h"
#include "platform/ChooserPort.h"
#include "platform/CommandDialogPort.h"
#include "platform/ToolWindowPort.h"

namespace {

// Handles the commands that choose the current colour, material and layer, give colour or material
// to marked entities, step through an entity's points and edit the wording or font of a text. The
// application object holds the current colour as 0x02bbggrr; the document holds the current
// material and layer. The handlers change that state first and then have the tool windows show it.
// The two text handlers read the first marked entity's string, split off the font description at
// its end and store the recombined string through one shared replace step. A cancelled dialog ends
// its handler before anything is stored.
constexpr uint16_t kMeshHeader = 32;

// The values of 10230 to 10293 (palette-relative, 0x02bbggrr).
constexpr uint32_t kColourValues[64] = {
    0x02FFFFFF, 0x02FFDBDB, 0x02AAB6B6, 0x02AA9292, 0x02556D6D, 0x02554949, 0x02002424, 0x02000000,
    0x02FF00FF, 0x02FF24DB, 0x02FF00DB, 0x02FF00B6, 0x02AA00B6, 0x02AA0092, 0x02AA006D, 0x0255006D,
    0x02FF0000, 0x02FF0000, 0x02AA0000, 0x02AA0000, 0x02AA0000, 0x02550000, 0x02550000, 0x02550000,
    0x02FFFF00, 0x02FFFF24, 0x02FFDB00, 0x02AAB600, 0x02AA9200, 0x02AA9224, 0x02556D24, 0x02554900,
    0x0200FF00, 0x0200DB00, 0x0200B600, 0x0200AA00, 0x02009200, 0x02006D00, 0x02004900, 0x02002400,
    0x0200FFFF, 0x0200FFDB, 0x0200DBDB, 0x0200DBB6, 0x0200B6B6, 0x02009292, 0x02006D6D, 0x02004949,
    0x020000FF, 0x020000DB, 0x020000B6, 0x020000AA, 0x02000092, 0x0200006D, 0x02000049, 0x02000024,
    0x020082FF, 0x028200F0, 0x02C800C8, 0x02FF0082, 0x02FF8200, 0x02B9C800, 0x0282FF00, 0x0200FFB9,
};

// Material and colour are written as two separate values of the entity, so callers pass the colour
// that belongs to the material to keep the two in step.
void GiveMaterial(CTarvDoc& doc, int32_t entity, uint16_t material, uint32_t color)
{
    doc.SetEntityMaterial(entity, material);
    doc.SetEntityColor(entity, color);
}

// The first marked entity's text; false when nothing is marked or it has no text.
bool FirstMarkedText(CTarvDoc& doc, int32_t& entity, std::string& text)
{
    if (!doc.GetFirstMarkedEntity(entity))
        return false;
    const int32_t id = doc.GetEntityStringId(entity);
    // String id 0 means no text, and testing it first keeps it from being looked up. The entity
    // number is already set when this returns false.
    return id != 0 && doc.GetStringToCString(text, id) > 0;
}

// Stores the new text first and only then lets the old one go, so a full store keeps it.
bool ReplaceEntityText(CTarvDoc& doc, int32_t entity, const std::string& text)
{
    // This call has to run while the record still refers to the old text. The matching call at the
    // end, with 0, runs whether or not the new text could be stored, so the entity is drawn again
    // either way.
    DrawOrEraseEntity(doc, entity, 1, 1, 0);
    const int32_t oldId = doc.GetEntityStringId(entity);
    const int32_t newId = doc.AddString(text);
    if (newId != 0) {
        // The record is read, changed in one field and written back whole, so the entity's other
        // values survive.
        EntityRecord record;
        doc.GetEntity(entity, record);
        record.stringId = newId;
        doc.PutEntity(entity, record);
        if (oldId != 0)
            doc.DeleteString(oldId);
        doc.SetModifiedFlag(true);
    }
    DrawOrEraseEntity(doc, entity, 0, 1, 0);
    return newId != 0;
}

} // namespace

// ---- the controls that show the current colour, material and layer ----

void CTarvDoc::RepaintColorButton()
{
    GetToolWindowPort().RepaintColorButton(*this);
}

// The list is refilled before the port refreshes the box, so the refresh works on the current
// names.
void CTarvDoc::RefreshMaterialBox()
{
    FillMaterialList();
    GetToolWindowPort().RefreshMaterialBox(*this);
}

// Adds the materials in index order, so the index remembered in the loop can be given to the box
// as the row to select. The selection waits until the loop is over and the rows exist.
void CTarvDoc::FillMaterialList()
{
    ToolWindowPort& tools = GetToolWindowPort();
    tools.ClearMaterialBox(*this);
    // Room for 16 characters and the terminating zero; the zero fill keeps this a valid empty
    // string if nothing is written to it.
    char current[17] = {};
    GetMaterialName(GetCurrentMaterial(), current);
    int selected = -1;
    for (int i = 0; i < GetMaterialCount(); ++i) {
        char name[17] = {};
        GetMaterialName(i, name);
        tools.AddMaterialToBox(*this, name);
        if (selected < 0 && std::strncmp(name, current, std::strlen(current)) == 0)
            selected = i;
    }
    if (selected >= 0)
        tools.SelectMaterialInBox(*this, selected);
}

void CTarvDoc::ShowCurrentLayer()
{
    GetToolWindowPort().ShowCurrentLayer(*this);
}

// ---- colour commands ----

uint32_t GetColourCommandValue(uint16_t id)
{
    // An id outside the range gives 0, which no table entry equals because each has 0x02 in its
    // top byte. For example, 10238 reads entry 8, which is 0x02FF00FF.
    return id >= 10230 && id <= 10293 ? kColourValues[id - 10230] : 0;
}

// Changes only the application's current colour; marked entities keep theirs until OnAssignColor
// runs.
void OnColourCommand(CTarvDoc& doc, uint16_t id)
{
    if (id < 10230 || id > 10293)
        return;
    GetTarvApp().CurrentColor = kColourValues[id - 10230];
    doc.RepaintColorButton();
}

void OnEditColors(CTarvDoc& doc, uint16_t)
{
    CTarvApp& app = GetTarvApp();
    // The chooser gets a plain 0x00bbggrr value, so the palette-relative top byte is taken off
    // here and put back afterwards. 0x02AA0092 goes in as 0x00AA0092 and, if left alone, comes
    // back as 0x02AA0092.
    ColorRef rgb = app.CurrentColor & 0x00FFFFFF;
    if (!GetChooserPort().ChooseColor(rgb))
        return;
    app.CurrentColor = (rgb & 0x00FFFFFF) | 0x02000000;
    doc.RepaintColorButton();
}

// Scans the entities' flags instead of the marked list, so it does not depend on how many marks
// that list holds. The document counts as modified only if at least one entity was coloured.
void OnAssignColor(CTarvDoc& doc, uint16_t)
{
    const uint32_t color = GetTarvApp().CurrentColor;
    bool changed = false;
    for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
        if (doc.GetEntityFlags(e) & 1) {
            doc.SetEntityColor(e, color);
            changed = true;
        }
    if (changed)
        doc.SetModifiedFlag(true);
}

// Gives the marked entities the current material with that material's own colour, not the
// application's current colour.
void OnAssignMaterial(CTarvDoc& doc, uint16_t)
{
    const uint16_t material = doc.GetCurrentMaterial();
    const uint32_t color = doc.GetMaterialColor(material);
    const MarkedList& marked = doc.GetMarkedList();
    if (marked.count == 0)
        return;
    // The list can hold fewer entries than there are marks, and then it would miss some, so the
    // flags are scanned instead. With 12 marks all listed the list is used; with 250 marks, or 12
    // marks and 10 listed, the scan runs.
    if (marked.count > 200 || marked.listed < marked.count) {
        for (int32_t e = 0; e < doc.GetEntityCount(); ++e)
            if (doc.GetEntityFlags(e) == 1)
                GiveMaterial(doc, e, material, color);
    } else {
        for (int32_t i = 0; i < marked.listed; ++i) {
            const int32_t e = marked.entries[size_t(i)];
            // Entries that name no existing entity are skipped.
            if (e < 0 || e >= doc.GetEntityCount())
                continue;
            GiveMaterial(doc, e, material, color);
            // The members of a mesh follow its header directly, and the header's point count is
            // their number: a header at 40 with count 3 also changes 41, 42 and 43. The end of the
            // entity list cuts the run short.
            if (doc.GetEntityType(e) == kMeshHeader) {
                const int members = doc.GetEntityPointCount(e);
                for (int k = 1; k <= members && e + k < doc.GetEntityCount(); ++k)
                    GiveMaterial(doc, e + k, material, color);
            }
        }
    }
    doc.SetModifiedFlag(true);
}

void OnMaterialBoxSelected(CTarvDoc& doc, uint16_t)
{
    ToolWindowPort& tools = GetToolWindowPort();
    const std::string text = tools.GetSelectedMaterialText();
    // The stars shown in the box are not part of the material's name, so they come off before the
    // lookup. If the name is not found, material and colour stay as they were, but the box is
    // still refreshed and the focus returned.
    const int index = doc.FindMaterial(StripMaterialStars(text).c_str());
    if (index >= 0) {
        doc.SetCurrentMaterial(uint16_t(index));
        GetTarvApp().CurrentColor = doc.GetMaterialColor(index);
        doc.RepaintColorButton();
    }
    tools.RefreshMaterialBox(doc);
    tools.FocusMainFrame();
}

void OnLayerBoxSelected(CTarvDoc& doc, uint16_t)
{
    ToolWindowPort& tools = GetToolWindowPort();
    const int layer = tools.GetSelectedLayerIndex();
    // The cast to uint8_t would turn 256 into layer 0, so anything outside 0 to 255 is ignored.
    // The focus goes back to the main frame in either case.
    if (layer >= 0 && layer <= 255) {
        doc.SetCurrentLayer(uint8_t(layer));
        doc.ShowCurrentLayer();
    }
    tools.FocusMainFrame();
}

// ---- the info boxes ----

void OnInfoboxPointStep(CTarvDoc& doc, uint16_t id)
{
    CInfobox* box = GetVisibleInfoboxObject();
    if (!box)
        return;
    int32_t entity = -1;
    if (!doc.GetFirstMarkedEntity(entity) || entity < 0 || entity >= doc.GetEntityCount())
        return;
    // An entity without points gives -1 here, so the range check below refuses every index.
    const int last = doc.GetEntityPointCount(entity) - 1;
    const bool next = id == 6455;
    int index = box->pointIndex + (next ? 1 : -1);
    // Indices the entity does not have are not shown.
    if (index < 0 || index > last)
        return;
    PointRecord p;
    doc.GetEntityPoint(entity, index, p);
    // Stored coordinates are divided by the units factor for display: 50.8 with a factor of 25.4
    // shows as 2. A factor of 0 is replaced by 1 to avoid dividing by zero.
    const double u = doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
    const double xyz[3] = {p.x / u, p.y / u, p.z / u};
    box->ShowPoint(index, xyz);
    // The first argument belongs to stepping back, the second to stepping forward, and -1 stands
    // where this step gives no reason for a change. With three points, going from 0 to 1 passes 1
    // and -1, and going from 1 to 2 passes 1 and 0.
    if (next)
        box->EnableStepButtons(index > 0 ? 1 : -1, index == last ? 0 : -1);
    else
        box->EnableStepButtons(index == 0 ? 0 : -1, index < last ? 1 : -1);
}

void OnEditText(CTarvDoc& doc, uint16_t)
{
    int32_t entity = -1;
    std::string text;
    if (!FirstMarkedText(doc, entity, text))
        return;
    // The font description is kept out of the dialog and joined on again afterwards, so editing
    // the wording leaves the font alone.
    const size_t mark = FindFontSuffix(text);
    const std::string suffix = mark == std::string::npos ? std::string() : text.substr(mark);
    std::string shown = mark == std::string::npos ? text : text.substr(0, mark);
    if (!GetCommandDialogPort().RunTextContent(shown))
        return;
    // The info box follows only after the new text is stored, and it gets at most the first 10
    // characters.
    if (ReplaceEntityText(doc, entity, shown + suffix))
        if (CInfobox* box = GetVisibleInfoboxObject())
            box->SetText(6486, shown.substr(0, 10));
}

void OnTextFont(CTarvDoc& doc, uint16_t id)
{
    int32_t entity = -1;
    std::string text;
    if (!FirstMarkedText(doc, entity, text))
        return;
    const size_t mark = FindFontSuffix(text);
    FontChoice font;
    FontSuffixFields fields;
    // A readable description presets the chooser with the text's present font; otherwise the
    // chooser starts from the defaults of FontChoice.
    if (ParseFontSuffixFields(text, fields)) {
        font.faceName = fields.face;
        font.weight = fields.weight;
        font.italic = fields.italic != 0;
    }
    if (!GetChooserPort().ChooseFont(font))
        return;
    // The weight is held to 0 to 999, so 1000 is written as 999.
    std::string body = mark == std::string::npos ? text : text.substr(0, mark);
    // Character set 0 and pitch 0 where the text had no description yet.
    std::string suffix =
        FormatFontSuffix(std::max(0, std::min(font.weight, 999)), font.italic ? 1 : 0,
                         fields.hasCharSet ? fields.charSet : 0,
                         fields.hasPitchAndFamily ? fields.pitchAndFamily : 0, font.faceName);
    // A text can carry a second description behind the first. Command 6488 replaces the first and
    // keeps everything from the second mark on; with any other id the new description takes the
    // place of all that followed the wording.
    if (mark != std::string::npos && id == 6488) {
        const size_t second = text.find(kFontSuffixMark, mark + 1);
        if (second != std::string::npos)
            suffix += text.substr(second);
    }
    if (ReplaceEntityText(doc, entity, body + suffix))
        if (CInfobox* box = GetVisibleInfoboxObject())
            box->SetText(id == 6502 ? 6502 : 6488, font.faceName);
}
