// CTarvDoc construction, the built-in materials and the report of store errors.
#include "doc/CTarvDoc.h"
#include "commands/CommandPane.h"

#include "macro/MacroPlayback.h"
#include "macro/MacroRecorder.h"
#include "platform/MessageSink.h"
#include "platform/ToolWindowPort.h"
#include "resources/ResourceData.h"

CTarvDoc::CTarvDoc(const StorePageSizes& pageSizes)
    : pageSizes_(pageSizes),
      entities_(pageSizes.entityPage, kMaxEntityPages),
      points_(pageSizes.pointPage, kMaxPointPages),
      undo_(pageSizes),
      redo_(pageSizes)
{
    // First pages of the drawing and of both copy sets; a capacity of 0 tells the callers
    // that no drawing could be set up.
    bool allocated = entities_.AddPage() == PageGrowth::Ok && points_.AddPage() == PageGrowth::Ok &&
                     undo_.entities.AddPage() == PageGrowth::Ok &&
                     undo_.points.AddPage() == PageGrowth::Ok &&
                     redo_.entities.AddPage() == PageGrowth::Ok &&
                     redo_.points.AddPage() == PageGrowth::Ok;
    for (int layer = 0; layer < LayerTable::kLayers; ++layer)
        layers_.flags[layer] = kLayerVisible | kLayerEditable;
    groupIds_.Clear();
    solidIds_.Clear();
    if (allocated)
        LoadBuiltInMaterials();
}

CTarvDoc::~CTarvDoc()
{
    EndDocumentProgram(*this); // its files close, its text window goes
    StopMacroRecording(*this);
    // A drawing closed while a command with a pane runs takes the pane with it.
    if (commandPane != nullptr) {
        CCommandPane* pane = commandPane;
        commandPane = nullptr;
        pane->Release();
    }
}

void CTarvDoc::LoadBuiltInMaterials()
{
    // The built-in list never changes: parsed once, not for every new drawing.
    static const std::vector<MaterialRecord> builtIn = [] {
        std::optional<std::string_view> blob = FindResourceBlob("materials/MATERIAL");
        return ParseMaterialList(blob ? *blob : std::string_view());
    }();
    LoadMaterialRecords(builtIn);
}

void CTarvDoc::LoadMaterialList(std::string_view text)
{
    LoadMaterialRecords(ParseMaterialList(text));
}

void CTarvDoc::LoadMaterialRecords(const std::vector<MaterialRecord>& records)
{
    ToolWindowPort& tools = GetToolWindowPort();
    tools.ClearMaterialBox(*this);
    currentMaterial_ = 0;
    for (const MaterialRecord& record : records) {
        if (IsNewMaterial(record) && AddMaterial(record))
            tools.AddMaterialToBox(*this, record.Name());
    }
    int general = FindMaterial("General");
    currentMaterial_ = static_cast<uint16_t>(general < 0 ? 0 : general);
    tools.SelectMaterialInBox(*this, currentMaterial_);
}

void ReportStoreErrors(StoreErrorFlags flags, unsigned style)
{
    static constexpr struct {
        StoreErrorFlags bit;
        const char* text;
    } kMessages[] = {
        {kStoreErrorMemory, "Memory Low!"},
        {kStoreErrorEntities, "Too many entities in the drawing!"},
        {kStoreErrorPoints, "Too many points in the drawing!"},
        {kStoreErrorStrings, "Too many strings in the drawing!"},
        {kStoreErrorCharacters, "Too many characters in the drawing!"},
        {kStoreErrorMaterials, "Too many material in the drawing!"},
    };
    for (const auto& message : kMessages) {
        if (flags & message.bit)
            TarvMessageBox(message.text, style);
    }
}
