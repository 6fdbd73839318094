// What the view camera and the drawing routines ask of the document, frame and tool boxes.
#pragma once

class CTarvView;
class DeviceContext;
struct WorkplaneRecord;

// The defaults do nothing and answer neutral values; the document, main frame and view tool
// box install the real answers once they exist.
class ViewSeams {
public:
    virtual ~ViewSeams() = default;

    // View tool box: show the view's angles and zoom; select its projection entry.
    virtual void UpdateViewReadouts(CTarvView& view) { (void)view; }
    virtual void UpdateViewCombo(CTarvView& view) { (void)view; }
    // Redraw the view from its camera (painting, off-screen bitmap).
    virtual void RegenerateView(CTarvView& view) { (void)view; }
    // The view of the active drawing window, or null.
    virtual CTarvView* GetActiveView() { return nullptr; }

    // The view's document: its working plane record (null when the document has none) and
    // whether the plane is on; marking the document modified.
    virtual WorkplaneRecord* GetWorkplane(CTarvView& view)
    {
        (void)view;
        return nullptr;
    }
    virtual bool IsWorkplaneOn(const CTarvView& view)
    {
        (void)view;
        return false;
    }
    virtual void SetDocumentModified(CTarvView& view) { (void)view; }

    // The document's drawing switches: the direct-drawing word and the off-screen mirror word.
    virtual int GetDirectDrawing(const CTarvView& view)
    {
        (void)view;
        return 0;
    }
    virtual int GetOffscreenMirror(const CTarvView& view)
    {
        (void)view;
        return 0;
    }
    // The view's off-screen (memory) device context, null when it has none.
    virtual DeviceContext* GetOffscreenDC(CTarvView& view)
    {
        (void)view;
        return nullptr;
    }
    // The application's preview device context while the main frame's preview-drawing word
    // is set, else null.
    virtual DeviceContext* GetPreviewDC() { return nullptr; }

    // Application settings: bearings as compass azimuths; the depth-axis sign; running as an
    // embedding or automation server.
    virtual int GetDirectionFlag() { return 0; }
    virtual int GetDepthAxisSign() { return -1; }
    virtual bool IsServerMode() { return false; }
};

ViewSeams& GetViewSeams();
void SetViewSeams(ViewSeams* seams); // null restores the defaults
