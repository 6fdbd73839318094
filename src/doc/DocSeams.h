// What the document's store asks of the windows, bars and picks, with neutral defaults.
#pragma once

#include <cstdint>
#include <string>

#include "store/StoreTypes.h"

class CTarvDoc;
class CTarvView;

// The current settings that a new entity takes (the application's).
struct NewEntitySettings {
    uint32_t color = 0x02000000;
    float lineWidth = 0.0f;
    float attribute2 = 0.0f;
    int smooth = 1;
};

// Each subsystem that owns one of these overrides its calls; the defaults do nothing.
class DocSeams {
public:
    virtual ~DocSeams() = default;

    // ---- application settings ----
    virtual NewEntitySettings GetNewEntitySettings() { return {}; }

    // ---- main frame ----
    // Set while the material preview builds its sample solid.
    virtual bool IsPreviewBuilding() { return false; }

    // ---- coordinate bars: the layer combo box ----
    // Repaint the layer list so that a layer that just got entities shows as used.
    virtual void RepaintLayerList(CTarvDoc& /*doc*/) {}
    // Select the current layer's entry in the layer combo box of the bar in use.
    virtual void SelectLayerEntry(CTarvDoc& /*doc*/, int /*layer*/) {}

    // ---- material tool box ----
    virtual void ClearMaterialBox(CTarvDoc& /*doc*/) {}
    virtual void AddMaterialToBox(CTarvDoc& /*doc*/, const std::string& /*name*/) {}
    virtual void SelectMaterialInBox(CTarvDoc& /*doc*/, int /*index*/) {}

    // ---- views ----
    // The three drawing calls below default to the command engine's (src/commands).
    virtual CTarvView* GetActiveView(CTarvDoc& /*doc*/) { return nullptr; }
    // Draws (erase 0) or erases (erase 1) one entity in every view of the document.
    virtual void DrawOrEraseEntity(CTarvDoc& doc, int32_t entity, int erase);
    // Draws (mode 1) or erases (mode 2) the document's reference points in every view.
    virtual void DrawReferencePoints(CTarvDoc& doc, int mode);
    virtual void DrawPointMarker(CTarvDoc& doc, const PointRecord& point);
    virtual void RedrawView(CTarvDoc& /*doc*/, CTarvView* /*view*/) {}
    // The views of the document, for a complete redraw.
    virtual int GetViewCount(CTarvDoc& /*doc*/) { return 0; }
    virtual CTarvView* GetView(CTarvDoc& /*doc*/, int /*index*/) { return nullptr; }

    // ---- picks of the command engine ----
    // 1 and the entity nearest to the point among the types the mask admits, else 0.
    virtual int PickNearestSegment(CTarvDoc& /*doc*/, const PointRecord& /*point*/,
                                   int /*typeMask*/, int32_t& /*entity*/)
    {
        return 0;
    }
    // 1 and the planar entity nearest to the point, else 0.
    virtual int SnapToPlane(CTarvDoc& /*doc*/, const PointRecord& /*point*/, int32_t& /*entity*/)
    {
        return 0;
    }
};

// The seams in force; the shell installs its own, tests a fake. Null restores the defaults.
DocSeams& GetDocSeams();
void SetDocSeams(DocSeams* seams);
