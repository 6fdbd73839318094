// COM and EXE names of CHAIN and RUN: how they map to executables, and one real start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "macro/ProgramLauncher.h"

namespace {

// Builds a small tree for looking up names: "tool" in both folders shows which is searched first,
// "Viewer" exists only in bin and in mixed case, and "plain" lacks the execute permission.
class ProgramLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test: ctest runs the tests of this fixture side by side.
        root = std::filesystem::path(TARV_TEST_OUT) / "macro-launch" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left, so that only the four files made below can be found.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "prog");
        std::filesystem::create_directories(root / "bin");
        MakeFile(root / "prog" / "tool", true);
        MakeFile(root / "bin" / "tool", true);
        MakeFile(root / "bin" / "Viewer", true);
        MakeFile(root / "bin" / "plain", false);
    }
    static void MakeFile(const std::filesystem::path& path, bool executable)
    {
        // The unnamed stream closes at the end of this statement, so the file exists before chmod
        // sets its mode.
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), executable ? 0755 : 0644);
    }
    std::string Dir(const char* name) const { return (root / name).string() + "/"; }

    std::filesystem::path root;
};

} // namespace

TEST_F(ProgramLauncher, ExtensionsThatStartPrograms)
{
    // Only the first three letters after the dot count, hence EXEX and COMMAND pass. The dot must
    // be in the last part of the path: "dir.exe/A" has no extension.
    for (const char* name : {"A.EXE", "a.exe", "B.COM", "c.Com", "D.EXEX", "dir.x/E.COMMAND"})
        EXPECT_TRUE(IsProgramExtension(name)) << name;
    for (const char* name : {"A.VMC", "A", "EXE", "A.EX", "dir.exe/A", "A.XEXE"})
        EXPECT_FALSE(IsProgramExtension(name)) << name;
}

TEST_F(ProgramLauncher, NamesMapToExecutables)
{
    // Search path entries carry no closing slash, so the one Dir adds is taken off.
    const std::string path = Dir("bin").substr(0, Dir("bin").size() - 1);
    struct MapCase {
        std::string text;
        std::string programDir;
        std::string executable;
        std::vector<std::string> arguments;
    };
    // The program's folder is searched before the path. TOOL finds "tool" in small letters, but
    // VIEWER does not find "Viewer", which matches only as written. Two blanks between arguments
    // do not make an empty one.
    const MapCase cases[] = {
        {"TOOL.EXE", Dir("prog"), Dir("prog") + "tool", {}},
        {"TOOL.EXE", "", Dir("bin") + "tool", {}},
        {"Viewer.com a.txt  b", Dir("prog"), Dir("bin") + "Viewer", {"a.txt", "b"}},
        {"VIEWER.EXE", Dir("prog"), "", {}},
        {"PLAIN.EXE", "", "", {}},
        {"NOSUCH.EXE", Dir("prog"), "", {}},
        {Dir("bin") + "TOOL.EXE x", "", Dir("bin") + "tool", {"x"}},
        {"", "", "", {}},
    };
    for (const MapCase& c : cases) {
        const ProgramCommand command = ResolveProgramCommand(c.text, c.programDir, path);
        EXPECT_EQ(command.executable, c.executable) << c.text;
        // For a refused name only the empty executable is fixed, not the arguments.
        if (!c.executable.empty()) {
            EXPECT_EQ(command.arguments, c.arguments) << c.text;
        }
    }
}

TEST_F(ProgramLauncher, StartsAHarmlessProgramWithoutAShell)
{
    CSpawnProgramLauncher launcher;
    // Needs the system's own true command on the search path; it does nothing and ends at once.
    EXPECT_TRUE(launcher.StartProgram("TRUE.EXE", ""));
    EXPECT_FALSE(launcher.StartProgram("NO-SUCH-PROGRAM-HERE.EXE", ""));
}
