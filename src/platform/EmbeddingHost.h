// The container a drawing is served to: its item, the container's placing and save, and the
// in-place frame's status bar and message line.
#pragma once

#include <string>

#include "platform/DeviceContext.h"

class CTarvDoc;

class EmbeddingHost {
public:
    virtual ~EmbeddingHost() = default;

    // The drawing's server item, made on the container's first request; false when it could
    // not be made.
    virtual bool CreateServerItem(CTarvDoc& doc) = 0;
    virtual void NotifyItemChanged(CTarvDoc& doc) = 0;
    virtual void SaveEmbedding(CTarvDoc& doc) = 0;
    // The container's placing of the item in place (position and clip in its client pixels).
    virtual void SetItemRects(CTarvDoc& doc, const DCRect& position, const DCRect& clip) = 0;

    // The in-place frame's status bar: whether there is one, its panes, a surface over its
    // client area (null when none) and its release.
    virtual bool HasInPlaceStatusBar(CTarvDoc& doc) = 0;
    virtual void SetInPlaceStatusPaneText(CTarvDoc& doc, int pane, const std::string& text) = 0;
    virtual DeviceContext* GetInPlaceStatusDC(CTarvDoc& doc, DCRect& client) = 0;
    virtual void ReleaseInPlaceStatusDC(CTarvDoc& doc, DeviceContext* dc) = 0;
    // The message string of the in-place frame; null clears it back to the container's.
    virtual void SendInPlaceMessageString(CTarvDoc& doc, const char* text) = 0;
    // Invalidates the container's status bar; false when it has none.
    virtual bool InvalidateContainerStatusBar(CTarvDoc& doc) = 0;
};

// Without a container nothing is served: the item is made at once (there is no one to refuse
// it) and every notice has nobody to go to.
class NoContainer : public EmbeddingHost {
public:
    bool CreateServerItem(CTarvDoc&) override { return true; }
    void NotifyItemChanged(CTarvDoc&) override {}
    void SaveEmbedding(CTarvDoc&) override {}
    void SetItemRects(CTarvDoc&, const DCRect&, const DCRect&) override {}
    bool HasInPlaceStatusBar(CTarvDoc&) override { return false; }
    void SetInPlaceStatusPaneText(CTarvDoc&, int, const std::string&) override {}
    DeviceContext* GetInPlaceStatusDC(CTarvDoc&, DCRect&) override { return nullptr; }
    void ReleaseInPlaceStatusDC(CTarvDoc&, DeviceContext*) override {}
    void SendInPlaceMessageString(CTarvDoc&, const char*) override {}
    bool InvalidateContainerStatusBar(CTarvDoc&) override { return false; }
};

EmbeddingHost& GetEmbeddingHost();
void SetEmbeddingHost(EmbeddingHost* host); // null: no container
