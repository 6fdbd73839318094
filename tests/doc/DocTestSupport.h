// Shared fixture of the document tests: scripted readers and writers and dialogs, a fresh
// drawing template, the message fake.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doc/AppSeams.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "platform/FileDialogs.h"
#include "support/FakeMessageSink.h"

// Readers recognise files that begin with "BIN" (read whole), "BAD" (read up to damage) or
// "ASC"; writers write what they are told.
class ScriptedFiles : public DrawingFileSeams {
public:
    int ReadBinaryDrawing(CTarvDoc& doc, const std::vector<std::uint8_t>& bytes) override
    {
        const std::string head = bytes.size() < 3 ? "" : std::string(bytes.begin(), bytes.begin() + 3);
        if (head != "BIN" && head != "BAD")
            return 0;
        doc.pendingPath.clear();
        ++binaryReads;
        return head == "BAD" ? 2 : 1;
    }
    int ReadAsciiDrawing(CTarvDoc& doc, const std::string& path) override
    {
        (void)doc;
        asciiPaths.push_back(path);
        return path.find("ascii") != std::string::npos ? 1 : 0;
    }
    std::optional<std::vector<std::uint8_t>> WriteBinaryDrawing(CTarvDoc& doc, bool twoD) override
    {
        (void)doc;
        writes.push_back(twoD ? "binary2d" : "binary3d");
        if (failWrites)
            return std::nullopt;
        const std::string text = twoD ? "BIN2D" : "BIN3D";
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    std::optional<std::string> WriteAsciiDrawing(CTarvDoc& doc, bool twoD) override
    {
        (void)doc;
        writes.push_back(twoD ? "ascii2d" : "ascii3d");
        if (failWrites)
            return std::nullopt;
        return std::string(twoD ? "ASC2D" : "ASC3D");
    }
    int binaryReads = 0;
    std::vector<std::string> asciiPaths;
    std::vector<std::string> writes;
    bool failWrites = false;
};

class ScriptedDialogs : public FileDialogs {
public:
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        return Answer();
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        return Answer();
    }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string answer; // empty: cancel
    std::vector<FileDialogRequest> requests;

private:
    FileDialogResult Answer()
    {
        FileDialogResult result;
        result.accepted = !answer.empty();
        if (result.accepted)
            result.paths.push_back(answer);
        return result;
    }
};

class DocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDrawingFileSeams(&files);
        SetFileDialogs(&dialogs);
        SetDocTemplate(&docTemplate);
        dir = std::filesystem::temp_directory_path() /
              ("tarv-doc-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        docTemplate.CloseAllDocuments();
        SetDocTemplate(nullptr);
        SetFileDialogs(nullptr);
        SetDrawingFileSeams(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    static void WriteText(const std::string& path, const std::string& text)
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    static std::string ReadText(const std::string& path)
    {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[256];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }
    // Activates a document's first frame as the desktop would and runs what it posted.
    static void ActivateAndRun(CTarvDocTemplate& t, CTarvDoc& doc)
    {
        CTarvFrame* frame = t.GetFrames(doc).front();
        frame->GetWindow()->Activate();
        static_cast<HeadlessFrameWindow*>(frame->GetWindow())->RunPosted();
    }

    FakeMessageSink messages;
    ScriptedFiles files;
    ScriptedDialogs dialogs;
    CTarvDocTemplate docTemplate;
    std::filesystem::path dir;
};
