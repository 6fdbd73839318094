// A drawing with one parallel view whose every picture is noted with the camera it showed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/DrawingFileDialogs.h"
#include "display/Keyframes.h"
#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/FileDialogs.h"
#include "support/ActiveViewScope.h"
#include "support/FakeClock.h"
#include "support/FakeMessageSink.h"

// Test scaffolding that runs animation code without a real window or real file dialogs. The
// fixture joins a document, a view and a window that notes the view's camera after each update, so
// a test can read a played animation back as a list of pictures. File dialogs are answered from a
// queue the test fills beforehand. Global application state and the installed dialog object
// outlive a test, so setup and teardown both set them.
struct Picture {
    double elevation, azimuth, eyeDistance, scale, targetX;
};

class CountingWindow : public HeadlessViewWindow {
public:
    explicit CountingWindow(CTarvView& view) : HeadlessViewWindow(view), m_v(view) {}
    void UpdateWindow() override
    {
        // The base update runs first, so the entry holds the camera as it stands once that update
        // has returned.
        HeadlessViewWindow::UpdateWindow();
        pictures.push_back({m_v.elevation, m_v.azimuth, m_v.eyeDistance, m_v.scale,
                            m_v.target.x});
    }
    std::vector<Picture> pictures;

private:
    CTarvView& m_v;
};

// Answers every dialog with the next path (empty: cancel) and the given controls.
class ScriptedDialogs : public FileDialogs {
public:
    FileDialogResult GetOpenFileName(const FileDialogRequest& r) override { return Answer(r); }
    FileDialogResult GetSaveFileName(const FileDialogRequest& r) override { return Answer(r); }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    bool checkBox = false;
    int radio = 0;
    std::string field;
    std::vector<FileDialogRequest> requests;

private:
    // Each request is logged, even a cancelled one. An empty entry is used up by its cancel, so
    // paths {"a", "", "b"} accept a, cancel once, then accept b; an exhausted queue keeps
    // cancelling.
    FileDialogResult Answer(const FileDialogRequest& request)
    {
        requests.push_back(request);
        FileDialogResult result;
        if (paths.empty() || paths.front().empty()) {
            if (!paths.empty())
                paths.erase(paths.begin());
            return result;
        }
        result.accepted = true;
        result.paths = {paths.front()};
        paths.erase(paths.begin());
        result.checkBoxChecked = checkBox;
        result.makePictures = checkBox;
        result.displayMode = radio;
        // The seconds as the dialog reads them from what was typed into 6407.
        result.slideSeconds = field.empty() ? request.slideSeconds : ReadSlideSeconds(field);
        return result;
    }
};

class AnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        SetFileDialogs(&dialogs);
        // Test name and process id keep parallel runs apart; a leftover directory of the same name
        // is removed before use.
        dir = fs::path(testing::TempDir()) /
              ("tarv-anim-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        view.Attach(&doc, &window);
        doc.AddView(&view);
        view.OnSize(64, 48);
        view.SetDefaultCamera(8.0);
        view.projection = 1;
        // Half of the 64 by 48 size set above, and assigned before the matrix is built.
        view.windowCenterX = 32;
        view.windowCenterY = 24;
        view.BuildViewMatrix();
        scope.Activate(&view);
        app.AnimationLock = 0;
        app.AnimationFollowUp = 0;
        app.PendingCommand = 0;
    }
    void TearDown() override
    {
        // The document and the dialog hook hold pointers to fixture members, so both are detached
        // before those members are destroyed.
        doc.RemoveView(&view);
        SetFileDialogs(nullptr);
        app.AnimationLock = 0;
        app.AnimationFollowUp = 0;
        app.PendingCommand = 0;
        std::filesystem::remove_all(dir);
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    static void WriteText(const std::string& path, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text can be read back at
        // once.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Records the view's camera with these values as key frame index.
    void Record(int index, double elevation, double scale = 1.0, double distance = 1000.0,
                double targetX = 0.0, std::int16_t steps = 0)
    {
        view.elevation = elevation;
        view.scale = scale;
        view.eyeDistance = distance;
        view.target.x = targetX;
        doc.animationSteps = steps;
        SetKeyframe(index, doc.animationCount, doc);
    }

    CTarvApp& app = GetTarvApp();
    ScriptedDialogs dialogs;
    FakeMessageSink messages;
    FakeClock clock;
    CTarvDoc doc;
    CTarvView view;
    // Declared after the view it refers to, and so destroyed before it.
    CountingWindow window{view};
    ActiveViewScope scope;
    std::filesystem::path dir;
};
