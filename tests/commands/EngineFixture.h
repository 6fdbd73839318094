// A drawing with two headless views on memory surfaces, the main frame, recorded posts and
// recording tool windows: the ground of the command engine tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "commands/CommandEngine.h"
#include "commands/CommandPane.h"
#include "commands/Feedback.h"
#include "commands/PointInput.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "macro/VelmacroRunner.h"
#include "support/FakeCommandPoster.h"

// Records what the engine asks of panes and tool boxes (as the tool windows).
class RecordingHooks : public NoToolWindows {
public:
    void SelectCommandButton(uint16_t id) override { pressed.push_back(id); }
    void ResetCommandButtons() override { ++buttonResets; }
    void ReleaseFlyoutButton() override { ++flyoutReleases; }
    void ReleaseSnapButton() override { ++snapReleases; }
    PaneWindow* CreatePaneWindow(PaneWindowOwner& owner, const DialogTemplate& tmpl) override;

    int buttonResets = 0;
    int flyoutReleases = 0;
    int snapReleases = 0;
    std::vector<uint16_t> pressed;
    bool makePanes = false;
    int panesMade = 0;
    int panesStored = 0;
    int panesDestroyed = 0;
    bool paneValid = true;
};

// A pane that counts its stores; StoreToSettings fails while paneValid is false.
class CountingPane : public CCommandPane {
public:
    explicit CountingPane(RecordingHooks& hooks) : m_hooks(hooks) {}
    int StoreToSettings(CTarvDoc&, CTarvApp&, float) override
    {
        ++m_hooks.panesStored;
        return m_hooks.paneValid ? 1 : 0;
    }
    void DestroyWindow() override { ++m_hooks.panesDestroyed; }

private:
    RecordingHooks& m_hooks;
};

// A pane's window that counts what the engine does with it: made, read (a store), destroyed;
// while paneValid is false every edit reads as text that is not a number.
class CountingWindow : public PaneWindow {
public:
    explicit CountingWindow(RecordingHooks& hooks) : m_hooks(hooks) {}
    void ReadControls(ControlSet& controls) override
    {
        ++m_hooks.panesStored;
        if (!m_hooks.paneValid)
            for (const auto& [id, state] : controls.All())
                if (!state.text.empty())
                    controls[id].text = "x";
    }
    void WriteControls(const ControlSet&) override {}
    void FocusControl(int) override {}
    bool HasFocus() const override { return false; }
    bool IsVisible() const override { return true; }
    void Show(bool) override {}
    void Destroy() override
    {
        ++m_hooks.panesDestroyed;
        delete this;
    }

private:
    RecordingHooks& m_hooks;
};

inline PaneWindow* RecordingHooks::CreatePaneWindow(PaneWindowOwner&, const DialogTemplate&)
{
    if (!makePanes)
        return nullptr;
    ++panesMade;
    return new CountingWindow(*this);
}

class EngineTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        SetMainFrame(&frame);
        SetToolWindowPort(&hooks);
        for (int i = 0; i < 2; ++i) {
            windows[i] = std::make_unique<HeadlessViewWindow>(views[i]);
            views[i].Attach(&doc, windows[i].get());
            doc.AddView(&views[i]);
            views[i].OnSize(kWidth, kHeight);
            views[i].OnInitialUpdate();
            // Parallel front view: x to the right, y up, one pixel per world unit.
            views[i].projection = 1;
            views[i].elevation = views[i].azimuth = 0.0;
            views[i].BuildViewMatrix();
            views[i].cursorPoint = {0.0, 0.0, 0.0, 1.0};
        }
        frame.SetActiveChild(&doc, &views[0]);
        doc.mouseView = &views[0];
        doc.cursorOwnerView = &views[0];
        // What the views' first paint leaves: the cursor mark at the cursor point.
        for (auto& view : views)
            DrawCursorMarkInView(view, view.cursorPoint, nullptr);
    }

    void TearDown() override
    {
        CTarvApp& app = GetTarvApp();
        app.AnimationLock = 0;
        app.PendingCommand = 0;
        app.ZoomType = 0;
        app.RotateAxis = 2;
        app.JoinSelectOnly = 0;
        app.HemisphereOrientation = 0;
        frame.SetActiveChild(nullptr, nullptr);
        SetToolWindowPort(nullptr);
        SetMainFrame(nullptr);
        doc.attachedRunner = nullptr;
        for (auto& view : views)
            doc.RemoveView(&view);
    }

    void Start(uint16_t id, uint16_t flags)
    {
        StartCommand(doc, MakeStartWord(flags, id), GetTarvApp());
    }

    // Enters a point the way typed coordinates do: the cursor moves there, then a click.
    void Click(const PointRecord& p) { ClickAtPoint(views[0], MK_LBUTTON, p); }

    std::vector<uint16_t> PostedIds() const
    {
        std::vector<uint16_t> ids;
        for (const auto& c : poster.Log())
            if (!c.sent)
                ids.push_back(c.id);
        return ids;
    }

    const DCBitmap& Surface(int view) const { return *views[view].GetScreenDC()->GetSurface(); }

    static PointRecord P(double x, double y, double z = 0.0) { return {x, y, z, 1.0}; }

    // The hooks outlive the drawing: a pane still open when the drawing goes reports to them.
    RecordingHooks hooks;
    VelmacroRunner runner; // attached to the drawing while a test plays a program
    CMainFrame frame;
    CTarvDoc doc;
    CTarvView views[2];
    std::unique_ptr<HeadlessViewWindow> windows[2];
    FakeCommandPoster poster;
};
