// Shared fixture of the document tests: real drawing files, scripted dialogs, a fresh
// drawing template, the message fake.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "files/AsciiDrawingFile.h"
#include "files/BinaryDrawingFile.h"
#include "platform/FileDialogs.h"
#include "platform/Paths.h"
#include "support/FakeMessageSink.h"

// Real drawing files of one line, written by the writers, and paths that cannot be written.
namespace drawing_files {

inline std::vector<std::uint8_t> OneLineDrawing(bool ascii, bool twoD = false)
{
    CTarvDoc source;
    EntityRecord record;
    record.type = 1;
    const PointRecord line[2] = {{0, 0, 0, 1}, {10, 0, 0, 1}};
    source.AddEntityRecord(record, "", line, 2, 0);
    if (ascii) {
        const std::string text = WriteAsciiDrawing(source, twoD).value_or("");
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    return WriteBinaryDrawing(source, twoD).value_or(std::vector<std::uint8_t>());
}

// The writer that made a file, by its first bytes: "binary3d", "binary2d", "ascii3d",
// "ascii2d", or empty for anything else.
inline std::string FileKind(const std::string& bytes)
{
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0x4C && bytes[1] == 0x04)
        return "binary3d";
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xE8 && bytes[1] == 0x03)
        return "binary2d";
    const std::string header = bytes.substr(0, bytes.find('\r'));
    if (header.find("Tarvendix 3D Ver. 5.0") == std::string::npos)
        return "";
    return header.find("0  0  0") != std::string::npos ? "ascii2d" : "ascii3d";
}

} // namespace drawing_files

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
    bool checkBox = false; // the state a check box under the list is left in
    std::vector<FileDialogRequest> requests;

private:
    FileDialogResult Answer()
    {
        FileDialogResult result;
        result.accepted = !answer.empty();
        if (result.accepted)
            result.paths.push_back(answer);
        result.checkBoxChecked = checkBox;
        return result;
    }
};

class DocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A Save As dialog writes its precision and marked-only answers into the settings.
        savedPrecision = GetTarvApp().SaveDoublePrecision;
        savedMarkedOnly = GetTarvApp().SaveMarkedOnly;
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
        std::filesystem::remove_all(dir);
        GetTarvApp().SaveDoublePrecision = savedPrecision;
        GetTarvApp().SaveMarkedOnly = savedMarkedOnly;
    }
    std::int16_t savedPrecision = 1, savedMarkedOnly = 0;
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    // A drawing of one line in the format its extension names (.tv3, .tv2: ASCII).
    static void WriteDrawingFile(const std::string& path)
    {
        const bool ascii = HasExtension(path, "tv3") || HasExtension(path, "tv2");
        const std::vector<std::uint8_t> bytes =
            drawing_files::OneLineDrawing(ascii, HasExtension(path, "tv2"));
        WriteText(path, std::string(bytes.begin(), bytes.end()));
    }
    // A binary drawing cut inside its line's coordinates; returns what the file holds.
    static std::string WriteDamagedDrawing(const std::string& path)
    {
        std::vector<std::uint8_t> bytes = drawing_files::OneLineDrawing(false);
        bytes.resize(bytes.size() - 12); // the end marker and the line's last point
        const std::string text(bytes.begin(), bytes.end());
        WriteText(path, text);
        return text;
    }
    static std::string KindOf(const std::string& path)
    {
        return drawing_files::FileKind(ReadText(path));
    }
    // Whatever stood at path gives way to a directory: no writer can put a file there.
    static void BlockWrites(const std::string& path)
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(std::filesystem::path(path) / "in-the-way");
    }
    // A name the file system takes but whose temporary sibling (".XXXXXX" added) it refuses.
    std::string UnwritableSiblingPath(const std::string& stem) const
    {
        return PathOf(stem + std::string(251 - stem.size() - 4, 'x') + ".tw3");
    }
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
    ScriptedDialogs dialogs;
    CTarvDocTemplate docTemplate;
    std::filesystem::path dir;
};
