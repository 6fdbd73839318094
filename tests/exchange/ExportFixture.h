// Fixtures of the export tests: a drawing with one view, scripted file dialogs, temp folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "exchange/CTvExport.h"
#include "platform/FileDialogs.h"
#include "support/FakeMessageSink.h"

// Answers save dialogs with a path (empty: cancels) and keeps the requests.
class FakeFileDialogs : public FileDialogs {
public:
    // Installs itself for the whole process as long as it lives. The destructor sets null and not
    // the dialogs installed before, so two of these must not overlap in time.
    FakeFileDialogs() { SetFileDialogs(this); }
    ~FakeFileDialogs() override { SetFileDialogs(nullptr); }
    FileDialogResult GetOpenFileName(const FileDialogRequest&) override { return {}; }
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override
    {
        // Recorded before the answer is looked at, so a cancelled dialog leaves its request too.
        requests.push_back(request);
        FileDialogResult result;
        if (!answer.empty()) {
            result.accepted = true;
            result.paths = {answer};
        }
        return result;
    }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::string answer;
    std::vector<FileDialogRequest> requests;
};

class ExportTempDir {
public:
    ExportTempDir()
    {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the folders made within one process.
        m_path = std::filesystem::temp_directory_path() /
                 ("tarv-export-" + std::to_string(::getpid()) + "-" + std::to_string(s_n++));
        std::filesystem::create_directories(m_path);
    }
    // Takes everything written into the folder along, so exported files have to be read before the
    // fixture goes.
    ~ExportTempDir() { std::filesystem::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::string Path() const { return m_path.string(); }

private:
    static inline int s_n = 0;
    std::filesystem::path m_path;
};

// A file that cannot be opened gives an empty string, so a missing export shows up in the
// comparison of its content.
inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a shell command prints (the outside readers' reports).
inline std::string RunCommand(const std::string& command)
{
    std::string out;
    // Only standard output is caught and the exit status is dropped. If the pipe cannot be opened,
    // the result is empty.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        // Reads at most 511 characters at a time; longer lines come in pieces and are joined again
        // in out.
        while (std::fgets(buf, sizeof buf, pipe))
            out += buf;
        pclose(pipe);
    }
    return out;
}

inline std::string SourceRoot()
{
    return std::string(TARV_TEST_DATA) + "/../..";
}

inline PointRecord P(double x, double y = 0.0, double z = 0.0)
{
    return PointRecord{x, y, z, 1.0};
}

// A drawing with one view; the DXF header is the program's own file.
class ExportTest : public ::testing::Test {
protected:
    // The view gets its camera and matrix before the document learns of it. The folder settings
    // are saved because they belong to the shared application object.
    ExportTest()
    {
        view.Attach(&doc, nullptr);
        view.SetDefaultCamera(doc.GetUnitsFactor());
        view.BuildViewMatrix();
        doc.AddView(&view);
        doc.SetTitle("PART.TV3");
        SetDxfHeaderDirectory(SourceRoot() + "/src/resources");
        savedDxfDir = GetTarvApp().DXFDir;
        savedWmfDir = GetTarvApp().WMFDir;
        savedListDir = GetTarvApp().MatListDir;
    }
    ~ExportTest() override
    {
        // The document holds a pointer to the view, and the view, declared after it, is destroyed
        // first. It therefore has to be taken out while both still exist.
        doc.RemoveView(&view);
        SetDxfHeaderDirectory("");
        GetTarvApp().DXFDir = savedDxfDir;
        GetTarvApp().WMFDir = savedWmfDir;
        GetTarvApp().MatListDir = savedListDir;
    }

    // An entity of its points as given, on a layer in a colour.
    int32_t Add(uint16_t type, std::vector<PointRecord> points, int layer = 1,
                uint32_t color = 0x02000000, const std::string& text = std::string())
    {
        EntityRecord record;
        record.type = type;
        // The layer is cut to 8 bits, so 256 would become 0.
        record.layer = uint8_t(layer);
        record.color = color;
        EXPECT_EQ(doc.AddEntityRecord(record, text, points.data(), int(points.size()), 0), 1);
        // New entities go to the end, so the last index is the one just added.
        return doc.GetEntityCount() - 1;
    }
    // The header has no points of its own; its point count is set afterwards to the number of
    // rows, which the caller adds itself.
    int32_t AddMeshHeader(int members, int layer = 1)
    {
        EntityRecord record;
        record.type = 32;
        record.layer = uint8_t(layer);
        EXPECT_EQ(doc.AddEntityRecord(record, "", nullptr, 0, 0), 1);
        const int32_t header = doc.GetEntityCount() - 1;
        doc.SetEntityPointCount(header, members);
        return header;
    }
    // Goes past the dialog and the output file: the header comes from the source tree and the
    // finished text stays in memory.
    std::string BuildDxfText()
    {
        const std::string header = ReadWhole(SourceRoot() + "/src/resources/DXFHEAD.SYS");
        CTvExport worker(doc);
        std::string out;
        worker.BuildDxf(header, out);
        return out;
    }

    CTarvDoc doc;
    CTarvView view;
    FakeMessageSink messages;
    FakeFileDialogs dialogs;
    ExportTempDir temp;
    std::string savedDxfDir, savedWmfDir, savedListDir;
};
