// Makes a view the program's active view for a test, the way the main frame holds it.
#pragma once

#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"

class ActiveViewScope {
public:
    ActiveViewScope() : m_previous(GetMainFrame()) { SetMainFrame(&frame); }
    ~ActiveViewScope()
    {
        frame.SetActiveChild(nullptr, nullptr);
        SetMainFrame(m_previous);
    }
    ActiveViewScope(const ActiveViewScope&) = delete;
    ActiveViewScope& operator=(const ActiveViewScope&) = delete;

    // A view without a document is shown as a view of a drawing of the scope's own.
    void Activate(CTarvView* view)
    {
        CTarvDoc* doc = view && view->GetDocument() ? view->GetDocument() : &m_doc;
        frame.SetActiveChild(view ? doc : nullptr, view);
    }

    CMainFrame frame;

private:
    CMainFrame* m_previous;
    CTarvDoc m_doc;
};
