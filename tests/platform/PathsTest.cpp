// Extension tests, companion names and the profile's location.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/AsciiCase.h"
#include "platform/Paths.h"

// Path strings are taken apart and rebuilt by pure text functions, checked mostly through tables
// of input and expected output. Two cases reach outside the strings: one searches a real directory
// for a file whose name differs in case, the other changes process environment variables and must
// put them back for later tests.
TEST(Paths, LastExtensionOfTheFileNameOnly)
{
    struct Case {
        const char* path;
        const char* extension;
    };
    // A dot counts only after the last slash: "/a.b/plan" has no extension, and "dir.tw3/" has
    // none because its file name is empty.
    const Case cases[] = {
        {"plan.tw3", "tw3"},   {"/home/u/PLAN.TW3", "TW3"},
        {"/a.b/plan", ""},     {"/a.b/plan.x.tv2", "tv2"},
        {"plan.", ""},         {"", ""},
        {"/etc/x.tw3", "tw3"}, {"dir.tw3/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastExtension(c.path), c.extension) << c.path;
}

TEST(Paths, ExtensionTestsIgnoreCase)
{
    EXPECT_TRUE(HasExtension("plan.tw3", "tw3"));
    EXPECT_TRUE(HasExtension("PLAN.TW3", "tw3"));
    EXPECT_TRUE(HasExtension("Plan.Tw3", ".TW3"));
    EXPECT_FALSE(HasExtension("plan.tw30", "tw3"));
    EXPECT_FALSE(HasExtension("/x.tw3/plan", "tw3"));
    // An empty extension matches only a name that ends in a dot, although LastExtension returns ""
    // for both "plan" and "plan.".
    EXPECT_FALSE(HasExtension("plan", ""));
    EXPECT_TRUE(HasExtension("plan.", ""));
}

TEST(Paths, CompanionNamesReplaceTheLastExtensionOnly)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // The new extension may come with or without its dot and keeps its case. An empty one removes
    // the dot as well.
    const Case cases[] = {
        {"/d/plan.tw3", "B3D", "/d/plan.B3D"},     {"/d/Haus.Plan.tv3", ".A3D", "/d/Haus.Plan.A3D"},
        {"/v1.2/plan", "prv", "/v1.2/plan.prv"},   {"plan.tw3", "", "plan"},
        {"mixedCase.TW3", "prv", "mixedCase.prv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(c.path, c.extension), c.expected) << c.path;
    EXPECT_EQ(FileNamePart("/a/b.c"), "b.c");
    EXPECT_EQ(DirectoryPart("/a/b.c"), "/a/");
    EXPECT_EQ(DirectoryPart("b.c"), "");
}

TEST(Paths, CompanionFoundWhateverItsCase)
{
    const auto dir = std::filesystem::path(TARV_TEST_OUT) / "paths";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file exists before the
    // searches below.
    std::ofstream(dir / "PLAN.A3D") << "x";
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(FindFileIgnoringCase((dir / "plan.a3d").string()), (dir / "PLAN.A3D").string());
    EXPECT_EQ(FindFileIgnoringCase((dir / "PLAN.A3D").string()), (dir / "PLAN.A3D").string());
    EXPECT_FALSE(FindFileIgnoringCase((dir / "plan.b3d").string()));
}

TEST(Paths, ProfileLocationFollowsTheEnvironment)
{
    // The values are copied because setenv may invalidate pointers from getenv. The pointers
    // themselves are later tested only for null, which tells an unset variable from an empty one.
    const char* savedProfile = std::getenv("TARV_PROFILE");
    const std::string keepProfile = savedProfile ? savedProfile : "";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keepConfig = savedConfig ? savedConfig : "";
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";

    ::setenv("TARV_PROFILE", "/tmp/p.ini", 1);
    EXPECT_EQ(GetProfilePath(), "/tmp/p.ini");
    ::unsetenv("TARV_PROFILE");
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(GetProfilePath(), "/cfg/tarvendix/tarv3d.ini");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    // A relative XDG_CONFIG_HOME is ignored, so the path falls back to .config under HOME.
    EXPECT_EQ(GetProfilePath(), "/home/u/.config/tarvendix/tarv3d.ini");

    ::setenv("HOME", keepHome.c_str(), 1);
    if (savedProfile)
        ::setenv("TARV_PROFILE", keepProfile.c_str(), 1);
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Paths, CaseFoldingTouchesAsciiLettersOnly)
{
    // Windows-1252 letters such as \xC4 and \xE4 keep their case.
    EXPECT_EQ(UpperAsciiText("plan-\xE4z9"), "PLAN-\xE4Z9");
    EXPECT_EQ(LowerAsciiText("PLAN-\xC4Z9"), "plan-\xC4z9");
    EXPECT_TRUE(EqualsNoCase("Plan.TW3", "pLAN.tw3"));
    EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4"));
    EXPECT_EQ(UpperAscii('@'), '@');
    EXPECT_EQ(LowerAscii('['), '[');
}
