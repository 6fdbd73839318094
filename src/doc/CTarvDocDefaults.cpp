// The drawing's defaults beyond the store (lights, grids, switches, named views) and its
// palette.
#include "doc/CTarvDoc.h"

#include "doc/CMainFrame.h"
#include "platform/ToolWindowPort.h"
#include "doc/CTarvApp.h"
#include "platform/DeviceContext.h"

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
