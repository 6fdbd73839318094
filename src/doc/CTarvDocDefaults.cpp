// The drawing's defaults beyond the store (lights, grids, switches, named views), its palette,
// and the reset that makes a used document as good as a new one.
#include "doc/CTarvDoc.h"
#include "commands/CommandPane.h"

#include <cstdio>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvView.h"
#include "platform/DeviceContext.h"
#include "platform/ToolWindowPort.h"

namespace {

// Empty again with only its first page, blank; a page that was never had is tried once more.
template <typename T>
bool ResetPages(PagedArray<T>& pages)
{
    pages.KeepFirstPage();
    pages.ClearRecords();
    return pages.PageCount() > 0 || pages.AddPage() == PageGrowth::Ok;
}

bool ResetCopySet(UndoSet& set)
{
    set.errors = 0;
    set.entityCount = 0;
    set.pointCount = 0;
    set.strings.ResetToNew();
    set.priorAges.clear();
    const bool entities = ResetPages(set.entities);
    return ResetPages(set.points) && entities;
}

} // namespace

// Every member in the order CTarvDoc.h declares it, each to its initial value there; the store
// keeps its first pages, so no allocation is repeated.
void CTarvDoc::ResetDrawing()
{
    errorFlags_ = 0;
    bool allocated = ResetPages(entities_);
    entityCount_ = 0;
    allocated = ResetPages(points_) && allocated;
    pointCount_ = 0;
    strings_.ResetToNew();
    materials_ = MaterialTable();
    layers_ = LayerTable();
    for (int layer = 0; layer < LayerTable::kLayers; ++layer)
        layers_.flags[layer] = kLayerVisible | kLayerEditable;
    marked_ = MarkedList();
    groupIds_.Clear();
    solidIds_.Clear();
    allocated = ResetCopySet(undo_) && allocated;
    allocated = ResetCopySet(redo_) && allocated;

    commandStack_ = CommandStack();
    referencePoints_ = ReferencePoints();
    currentLayer_ = 1;
    currentMaterial_ = 0;
    unitsFactor_ = 8.0;
    runningCommand_ = 0;
    pointsEntered_ = 0;
    undoAvailable_ = 0;
    redoAvailable_ = 0;
    editedRectangle_ = -1;
    workplane_ = WorkplaneRecord();
    workplaneOn_ = 0;
    modified_ = false;

    pendingPath.clear();
    bitmapFileName.clear();
    animationFileName.clear();
    hasServerItem = false;
    itemExtentX = 1500;
    itemExtentY = 1200;
    itemOriginSet = itemOriginX = itemOriginY = 0;
    directDrawing = 0;
    drawIntoBitmaps = 0;
    bitmapState = 1;
    showAttributes = 0;
    textDrawingOption = 1;
    cursorMarkShown = 1;
    cursorGridOn = 0;
    cursorGridStep = 8.0;
    shadingQuality = 1;
    gridMode = 1;
    screenGridOn = 0;
    screenGridSpacing = 40.0;
    screenGridLines = 20;
    screenGridPlane = 1;
    screenGridColor = 0x02C0C0C0;
    screenGridCenter = {0.0, 0.0, 0.0, 1.0};
    uniformPalette = 1;
    paletteCreated = 0;
    recordingOn = 0;
    // A recording left open would otherwise outlive the drawing it records.
    if (macroRecordingFile)
        std::fclose(static_cast<std::FILE*>(macroRecordingFile));
    macroRecordingFile = nullptr;
    printRunning = 0;
    lights = {};
    documentCamera = NamedView();
    documentCameraSet = 0;

    namedViews_.clear();
    palette_.clear();
    pathName_.clear();
    title_.clear();

    // The running command's pane goes as it does when the document is destroyed.
    if (commandPane != nullptr) {
        CCommandPane* pane = commandPane;
        commandPane = nullptr;
        pane->Release();
    }
    attachedRunner = nullptr;
    syntheticMoveBusy = 0;
    mouseView = nullptr;
    cursorOwnerView = nullptr;
    pendingSnap = 0;
    snapPickCount = 0;
    snapPickList.Clear();
    placementFrame = PlacementFrame{};
    placementPointCount = 0;
    coordinateOrigin = {0.0, 0.0, 0.0, 1.0};
    gridCenter = {0.0, 0.0, 0.0, 1.0};
    dragMode = 0;
    keyframeAction = 0;

    systemByte26 = 0;
    savedViewBlock = {};
    loadingMark = 0;

    if (allocated)
        LoadBuiltInMaterials();

    // What a view's first update gives its camera.
    for (CTarvView* view : views_) {
        view->SetDefaultCamera(unitsFactor_);
        view->perspectiveRequest = 0;
        view->BuildViewMatrix();
        view->SavePreviousView();
    }
}

void CTarvDoc::InitDrawing()
{
    ClearReferencePoints();
    hasServerItem = false;
    itemExtentX = 1500;
    itemExtentY = 1200;
    itemOriginSet = itemOriginX = itemOriginY = 0;
    recordingOn = 0;
    macroRecordingFile = nullptr;
    printRunning = 0;
    directDrawing = 0;

    // The camera an embedded drawing may bring along; u is the units factor.
    const double u = GetUnitsFactor();
    documentCamera = NamedView();
    documentCamera.scale = 1.0;
    documentCamera.eyeOffset = {0.0, 0.0, -1000.0 * u, 1.0};
    documentCamera.stepValue = u;
    documentCamera.depthValue = 100.0 * u;
    documentCamera.elevation = 3.1415926535898 / 6.0;
    documentCamera.azimuth = -3.1415926535898 / 9.0;

    for (DocumentLight& light : lights)
        light = DocumentLight{0, 0.0f, 0.0f, 1.0f};
    lights[0].on = 1;

    gridMode = 1;
    cursorGridOn = 0;
    cursorGridStep = 8.0;
    drawIntoBitmaps = 0;
    bitmapState = 1;
    showAttributes = 0;
    textDrawingOption = 1;
    cursorMarkShown = 1;
    namedViews_.clear();
    shadingQuality = 1;
    screenGridOn = 0;
    screenGridSpacing = 40.0;
    screenGridLines = 20;
    screenGridPlane = 1;
    screenGridColor = 0x02C0C0C0;
    screenGridCenter = {0.0, 0.0, 0.0, 1.0};

    paletteCreated = 0;
    uniformPalette = 1;
    BuildPalette(nullptr, 0);

    bitmapFileName.clear();
    animationFileName.clear();
    GetToolWindowPort().SelectLayerEntry(*this, 0);
    GetTarvApp().ResetExtrudeVaryTable(1.0f);
}

void CTarvDoc::BuildPalette(const uint8_t* colours, int lastIndex)
{
    std::vector<uint32_t> entries(256);
    CMainFrame* frame = GetMainFrame();
    for (int i = 0; i < 256; ++i) {
        if (frame) {
            const auto& table = frame->GetColorTable();
            entries[std::size_t(i)] = MakeRgb(table[std::size_t(i) * 3],
                                              table[std::size_t(i) * 3 + 1],
                                              table[std::size_t(i) * 3 + 2]);
        } else {
            entries[std::size_t(i)] = PaletteEntryColor(i) & 0xFFFFFF;
        }
    }
    if (colours && lastIndex > 0 && !uniformPalette) {
        const int last = std::min(lastIndex, 255);
        for (int i = 0; i <= last; ++i)
            entries[std::size_t(i)] =
                MakeRgb(colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]);
    }
    palette_ = std::move(entries);
    // Only a display that maps colours through a palette gets one realised.
    std::unique_ptr<DeviceContext> screen = GetDeviceContextFactory().CreateRasterDC(1, 1);
    paletteCreated = (screen && screen->HasPalette()) ? 1 : 0;
}
