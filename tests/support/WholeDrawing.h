// A whole drawing as the program opens a new one: the main frame, the drawing template, four
// framed views on headless windows, the first frame active and tool windows that record.
#pragma once

#include <vector>

#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "support/RecordingToolWindows.h"

// Tests that need more of the desktop install their fakes beside it; everything else the
// document, views and frames ask runs the core's own code.
class WholeDrawing {
public:
    WholeDrawing() : m_previousFrame(GetMainFrame()), m_previousTemplate(GetDocTemplate())
    {
        SetMainFrame(&mainFrame);
        SetDocTemplate(&docTemplate);
        doc = docTemplate.OpenDocumentFile(nullptr, true);
        if (doc == nullptr)
            return;
        frames = docTemplate.GetFrames(*doc);
        frames.front()->GetWindow()->Activate();
        for (CTarvFrame* frame : frames)
            static_cast<HeadlessFrameWindow*>(frame->GetWindow())->RunPosted();
        PaintAll();
    }
    ~WholeDrawing()
    {
        docTemplate.CloseAllDocuments();
        SetDocTemplate(m_previousTemplate);
        SetMainFrame(m_previousFrame);
    }
    WholeDrawing(const WholeDrawing&) = delete;
    WholeDrawing& operator=(const WholeDrawing&) = delete;

    CTarvView& View(int i) const { return *doc->GetViews()[std::size_t(i)]; }
    HeadlessViewWindow& Window(int i) const
    {
        return *static_cast<HeadlessViewWindow*>(View(i).GetWindow());
    }
    // Paints what is invalid in every view, as the event loop would.
    void PaintAll() const
    {
        for (CTarvView* view : doc->GetViews())
            view->GetWindow()->UpdateWindow();
    }

    RecordingToolWindows tools;
    CMainFrame mainFrame;
    CTarvDocTemplate docTemplate;
    CTarvDoc* doc = nullptr;
    std::vector<CTarvFrame*> frames;

private:
    CMainFrame* m_previousFrame;
    CTarvDocTemplate* m_previousTemplate;
};
