// The info boxes, the view tool box, the material and layer boxes as the document's commands read
// and fill them; a narrow seam until the tool boxes' own part brings them. The defaults show
// nothing.
#pragma once

#include <string>

class DocToolSeams {
public:
    virtual ~DocToolSeams() = default;
    // The visible info box's point index; showing an index and a point (user units).
    virtual int GetInfoboxPointIndex() { return 0; }
    virtual void ShowInfoboxPoint(int index, const double xyz[3]) { (void)index, (void)xyz; }
    // -1 leaves a button as it is, 0 disables it, 1 enables it.
    virtual void EnableInfoboxStepButtons(int previous, int next) { (void)previous, (void)next; }
    // The text info box's text field and face name field (Windows-1252).
    virtual void ShowInfoboxText(const std::string& text) { (void)text; }
    virtual void ShowInfoboxFace(const std::string& face) { (void)face; }
    // The multiple-selection info box's scale field (6450, 6451, 6452).
    virtual std::string GetScaleFieldText(int control)
    {
        (void)control;
        return {};
    }
    // The control of the scale field whose change is being handled.
    virtual int GetChangedScaleControl() { return 0; }
};

DocToolSeams& GetDocToolSeams();
void SetDocToolSeams(DocToolSeams* seams); // null restores the defaults
