// Our IGES exports loaded by an independent reader (Open CASCADE's draw harness): no failure
// and every entity transferred; skipped where it is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doc/CTarvDoc.h"
#include "exchange/CTvExport.h"
#include "exchange/ExportFixture.h"

namespace {

TEST(IgesReaderCheck, ExportsLoadInAnIndependentReader)
{
    if (std::system("command -v occt-draw > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "occt-draw is not installed";
    // The harness loads its data-exchange plugin by the unversioned library name, which only
    // libocct-draw-dev installs; without it no file can be read at all.
    const std::string probe =
        (std::filesystem::temp_directory_path() / "tarv-occt-probe.tcl").string();
    std::ofstream(probe) << "pload DATAEXCHANGE\nputs tarv-plugin-loaded\nexit\n";
    const std::string loaded = RunCommand("occt-draw -b -f " + probe + " 2>&1");
    std::filesystem::remove(probe);
    if (loaded.find("Could not open") != std::string::npos ||
        loaded.find("tarv-plugin-loaded") == std::string::npos)
        GTEST_SKIP() << "occt-draw cannot load its data-exchange plugin (libocct-draw-dev): "
                     << loaded;
    struct Case {
        const char* name;
        uint16_t type;
        std::vector<PointRecord> points;
        std::string text;
        int entities;
        int edges; // 0: at least one
    } cases[] = {
        {"line", 1, {{0, 0, 0, 0}, {1, 2, 3, 0}}, "", 1, 1},
        // One polyline entity of two segments.
        {"polyline", 1, {{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}}, "", 1, 2},
        {"arc",
         16,
         {{123456.123456, 7.5, 2, 0}, {123466.123456, 7.5, 2, 0}, {123456.123456, 17.5, 2, 0}},
         "",
         1,
         1},
        {"circle", 16, {{0, 0, 0, 0}, {5, 0, 0, 0}}, "", 1, 1},
        // An arc in a vertical plane: its matrix and the arc.
        {"vertical-arc", 16, {{0, 0, 0, 0}, {5, 0, 0, 0}, {0, 0, 5, 0}, {5, 0, 5, 0}}, "", 2, 1},
        {"plane", 31, {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}}, "", 1, 0},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTarvDoc doc;
        doc.SetUnitsFactor(1.0);
        ASSERT_TRUE(doc.AddEntityWithPoints(c.type, c.points.data(), int(c.points.size()), c.text));
        const std::string path = (dir / (std::string("tarv-occt-") + c.name + ".igs")).string();
        std::string text;
        CTvExport(doc).BuildIges(path, "261227.041500", text);
        std::ofstream(path, std::ios::binary) << text;
        const std::string script = path + ".tcl";
        std::ofstream(script) << "pload DATAEXCHANGE\nigesread " << path << " a *\n"
                              << "puts [nbshapes a]\nexit\n";
        const std::string out = RunCommand("occt-draw -b -f " + script + " 2>&1");
        EXPECT_EQ(out.find("xception"), std::string::npos) << out;
        EXPECT_EQ(out.find("Fail"), std::string::npos) << out;
        EXPECT_NE(out.find("loaded entities " + std::to_string(c.entities) + "."),
                  std::string::npos)
            << out;
        // Lines and arcs come back as one edge each; a plane's outline as at least one.
        const size_t edges = out.find("EDGE      : ");
        ASSERT_NE(edges, std::string::npos) << out;
        const int n = std::atoi(out.c_str() + edges + 12);
        if (c.edges == 0) {
            EXPECT_GE(n, 1) << out;
        } else {
            EXPECT_EQ(n, c.edges) << out;
        }
        std::filesystem::remove(path);
        std::filesystem::remove(script);
    }
}

} // namespace
