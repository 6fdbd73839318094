// Fixtures of the frame tests: a temporary profile and a window that records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "doc/CMainFrame.h"
#include "platform/Profile.h"

// Points the program's profile at a fresh file for the test's lifetime.
class TempProfile {
public:
    // The old value is copied before setenv runs, because getenv's pointer may no longer be valid
    // once the environment changes. The reload comes last so that the profile is read through the
    // new path. A frame must therefore be built after this object to see the temporary keys.
    TempProfile()
    {
        const char* old = std::getenv("TARV_PROFILE");
        if (old)
            m_old = old;
        // Tells an unset variable from one set to an empty string, so the destructor can restore
        // either state exactly.
        m_hadOld = old != nullptr;
        // The process id keeps parallel test processes apart, and the counter keeps several
        // profiles within one process apart.
        m_path =
            (std::filesystem::temp_directory_path() / ("tarv-frame-" + std::to_string(::getpid()) +
                                                       "-" + std::to_string(s_counter++) + ".ini"))
                .string();
        std::filesystem::remove(m_path);
        setenv("TARV_PROFILE", m_path.c_str(), 1);
        ReloadProfile();
    }
    ~TempProfile()
    {
        std::filesystem::remove(m_path);
        if (m_hadOld)
            setenv("TARV_PROFILE", m_old.c_str(), 1);
        else
            unsetenv("TARV_PROFILE");
        ReloadProfile();
    }
    int Get(const char* section, const char* key, int fallback = -999) const
    {
        return GetProfile().GetInt(section, key, fallback);
    }

private:
    static inline int s_counter = 0;
    std::string m_path;
    std::string m_old;
    bool m_hadOld = false;
};

class RecordingFrameWindow : public FrameWindow {
public:
    void SetMessageText(const std::string& text) override { messages.push_back(text); }
    DCRect GetWindowRect() const override { return windowRect; }
    bool IsMinimized() const override { return placement.minimized; }
    bool GetWindowPlacement(WindowPlacement& out) const override
    {
        // The placement is copied out even when the call reports failure, so a caller must go by
        // the return value.
        out = placement;
        return placementReadable;
    }
    void RecalcLayout() override { ++layouts; }
    void ShowStatusBar(bool show) override { statusBarShown = show; }
    void ShowProgressLine(bool show) override { progressLineShown = show; }
    void SetProgressPaneText(int pane, const std::string& text) override
    {
        if (pane >= 0 && pane < 4)
            panes[pane] = text;
        // New text in pane 0 discards the recorded fills, so fills holds just what was painted
        // since that text was set.
        if (pane == 0)
            fills.clear();
    }
    // Pane 0 alone has a configurable rectangle; other panes get a default-constructed one.
    DCRect GetProgressPaneRect(int pane) const override { return pane == 0 ? pane0 : DCRect{}; }
    void FillProgressPane(const DCRect& rect, ColorRef color) override
    {
        fills.push_back({rect, color});
    }
    void UpdateProgressLine() override { ++progressUpdates; }

    struct Fill {
        DCRect rect;
        ColorRef color;
    };
    std::vector<std::string> messages;
    DCRect windowRect{0, 0, 1000, 700};
    WindowPlacement placement;
    bool placementReadable = true;
    int layouts = 0;
    bool statusBarShown = true;
    bool progressLineShown = false;
    std::string panes[4];
    DCRect pane0{0, 0, 210, 20};
    std::vector<Fill> fills;
    int progressUpdates = 0;
};
