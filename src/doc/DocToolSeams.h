// The info boxes, the view tool box, the material and layer boxes as the document's commands read
// and fill them; a narrow seam until the tool boxes' own part brings them. The defaults show
// nothing.
#pragma once

#include <string>

class DocToolSeams {
public:
    virtual ~DocToolSeams() = default;
    // The selected entry of the material box in use; of the coordinate bar's layer box.
    virtual std::string GetSelectedMaterialText() { return {}; }
    virtual int GetSelectedLayerIndex() { return -1; }
    virtual void FocusMainFrame() {}
    // The view tool box's first visible form: its projection list's selection (-1 none) and
    // the texts of its Y angle, X angle, Z angle and distance fields (empty: not shown).
    virtual int GetProjectionSelection() { return -1; }
    virtual std::string GetViewFieldText(int field)
    {
        (void)field;
        return {};
    }
};

DocToolSeams& GetDocToolSeams();
void SetDocToolSeams(DocToolSeams* seams); // null restores the defaults
