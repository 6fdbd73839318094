// The INI profile: lookups, integer parsing, writing that keeps the rest, round trips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Profile.h"

namespace {

// INI text is loaded into a profile, looked up or changed there, and compared as saved text or as
// bytes on disk. Lookups ignore ASCII case, while saving keeps the file's own spelling, line ends
// and unknown lines. A profile filled by LoadText lives in memory only, whereas one tied to a path
// with Bind writes its changes to the file at once. The last cases use the shared program profile
// and a folder of sample files.
const char* const kSample = "; written by hand\r\n"
                            "[Window Size]\r\n"
                            "Left = 10\r\n"
                            "Top=20\r\n"
                            "Strange line\r\n"
                            "\r\n"
                            "[Recent File List]\r\n"
                            "File1=/home/u/Haus Plan.tw3\r\n";

// Binary mode keeps CR LF pairs intact, so comparisons see the real line ends. A file that cannot
// be opened gives an empty string, which callers must tell from an empty file themselves.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Profile, SectionsAndKeysIgnoreCaseButKeepBlanks)
{
    Profile profile;
    profile.LoadText(kSample);
    // Blanks around the equals sign are not part of key or value: "Left = 10" gives "10".
    EXPECT_EQ(profile.FindString("window size", "LEFT"), "10");
    EXPECT_EQ(profile.FindString("WINDOW SIZE", "top"), "20");
    // Blanks inside a section name do count, so "WindowSize" is a different section.
    EXPECT_FALSE(profile.FindString("WindowSize", "Left"));
    EXPECT_EQ(profile.GetString("Recent File List", "file1", ""), "/home/u/Haus Plan.tw3");
    EXPECT_EQ(profile.GetString("Recent File List", "File2", "none"), "none");
    EXPECT_FALSE(profile.FindString("Window Size", "Strange line"));
    // Names come back in file order and in the file's spelling, and the line without an equals
    // sign is not listed.
    EXPECT_EQ(profile.GetKeyNames("window size"), (std::vector<std::string>{"Left", "Top"}));
}

TEST(Profile, IntegersReadLikeTheOldProfileCall)
{
    Profile profile;
    profile.LoadText("[S]\na=42\nb=-7\nc=+3\nd=12abc\ne=abc\nf=\ng= 5 \nh=99999999999\n"
                     "i=0x1F\n");
    struct Case {
        const char* key;
        int expected;
    };
    // Digits are read up to the first character that does not fit, so "12abc" gives 12 and "0x1F"
    // gives 0. Text without leading digits also gives 0, whereas an empty value or a missing key
    // gives the default 77. A number too large for int stops at 2147483647.
    const Case cases[] = {{"a", 42}, {"b", -7}, {"c", 3},          {"d", 12}, {"e", 0},
                          {"f", 77}, {"g", 5},  {"h", 2147483647}, {"i", 0},  {"missing", 77}};
    for (const Case& c : cases)
        EXPECT_EQ(profile.GetInt("s", c.key, 77), c.expected) << c.key;
}

TEST(Profile, LineEndsOfEveryKindAreRead)
{
    // A lone CR ends a line too, and the last line needs no line end.
    for (const char* text : {"[A]\r\nk=1\r\n", "[A]\nk=1\n", "[A]\rk=1\r", "[A]\nk=1"}) {
        Profile profile;
        profile.LoadText(text);
        EXPECT_EQ(profile.GetInt("A", "k", 0), 1) << text;
    }
}

TEST(Profile, WritingKeepsOtherSectionsAndUnknownLines)
{
    Profile profile;
    profile.LoadText(kSample);
    // The existing line is found despite the different case and keeps its spelling "Top"; only the
    // value changes.
    ASSERT_TRUE(profile.WriteString("window size", "TOP", "25"));
    // A new key goes after the section's last key, ahead of the unknown line, and takes over the
    // CR LF line ends.
    ASSERT_TRUE(profile.WriteInt("Window Size", "Width", 640));
    ASSERT_TRUE(profile.WriteString("Tool Bar", "Show", "1"));
    EXPECT_EQ(profile.SaveText(), "; written by hand\r\n"
                                  "[Window Size]\r\n"
                                  "Left = 10\r\n"
                                  "Top=25\r\n"
                                  "Width=640\r\n"
                                  "Strange line\r\n"
                                  "\r\n"
                                  "[Recent File List]\r\n"
                                  "File1=/home/u/Haus Plan.tw3\r\n"
                                  "\r\n"
                                  "[Tool Bar]\r\n"
                                  "Show=1\r\n");
}

TEST(Profile, RefusesNamesThatWouldNotReadBack)
{
    Profile profile;
    // These names and values would change the structure when read again: "a=b" would split at the
    // first equals sign, "S]" would close the header early, a line break would start a new line,
    // and "[k" would look like a header.
    EXPECT_FALSE(profile.WriteString("", "k", "v"));
    EXPECT_FALSE(profile.WriteString("S", "a=b", "v"));
    EXPECT_FALSE(profile.WriteString("S]", "k", "v"));
    EXPECT_FALSE(profile.WriteString("S", "k", "two\nlines"));
    EXPECT_FALSE(profile.WriteString("S", "[k", "v"));
    // A refused write leaves nothing behind, not even the section "S".
    EXPECT_EQ(profile.SaveText(), "");
}

TEST(Profile, DeletesKeysAndSections)
{
    Profile profile;
    profile.LoadText(kSample);
    EXPECT_TRUE(profile.DeleteKey("Window Size", "left"));
    EXPECT_TRUE(profile.DeleteSection("recent file list"));
    EXPECT_FALSE(profile.FindString("Window Size", "Left"));
    EXPECT_FALSE(profile.HasSection("Recent File List"));
    EXPECT_EQ(profile.GetInt("Window Size", "Top", 0), 20);
}

TEST(Profile, RoundTripThroughAFile)
{
    const auto dir = std::filesystem::path(TARV_TEST_OUT) / "profile";
    // Leftovers of an earlier run are removed. The directories are not made again here, so the
    // first write has to create them, "sub" included.
    std::filesystem::remove_all(dir);
    const std::string path = (dir / "sub" / "tarv3d.ini").string();

    Profile writer;
    ASSERT_TRUE(writer.Bind(path)); // a missing file is an empty profile
    ASSERT_TRUE(writer.WriteString("Directory", "DrawingDir", "/home/u/Zeichnungen"));
    ASSERT_TRUE(writer.WriteInt("Command Tool", "Left", -12));
    // No save call is needed, since the writes on a bound profile have already reached the file. A
    // new file gets LF line ends and a blank line between sections.
    EXPECT_EQ(ReadAll(path), "[Directory]\nDrawingDir=/home/u/Zeichnungen\n\n"
                             "[Command Tool]\nLeft=-12\n");

    // A second object reads the file, so the values cannot come from the writer's memory.
    Profile reader;
    ASSERT_TRUE(reader.LoadFile(path));
    EXPECT_EQ(reader.GetString("directory", "drawingdir", ""), "/home/u/Zeichnungen");
    EXPECT_EQ(reader.GetInt("command tool", "left", 0), -12);
    EXPECT_EQ(reader.SaveText(), writer.SaveText());
}

TEST(Profile, ProgramProfileComesFromItsLocation)
{
    const auto dir = std::filesystem::path(TARV_TEST_OUT) / "program-profile";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "tarv3d.ini").string();
    std::ofstream(path) << "[Settings]\nPreviewPages=2\n";

    const char* saved = std::getenv("TARV_PROFILE");
    const std::string keep = saved ? saved : "";
    ::setenv("TARV_PROFILE", path.c_str(), 1);
    // The reload must follow the change of the environment, so that the shared profile is read
    // from the new path.
    ReloadProfile();
    EXPECT_EQ(GetProfile().GetInt("settings", "previewpages", 0), 2);
    ASSERT_TRUE(GetProfile().WriteInt("Settings", "PreviewPages", 1));
    EXPECT_EQ(ReadAll(path), "[Settings]\nPreviewPages=1\n");
    if (saved)
        ::setenv("TARV_PROFILE", keep.c_str(), 1);
    else
        ::unsetenv("TARV_PROFILE");
    // With the environment restored, this second reload keeps later tests from working on this
    // test's file.
    ReloadProfile();
}

TEST(Profile, WritingABoundFileKeepsItsOtherSections)
{
    const auto dir = std::filesystem::path(TARV_TEST_OUT) / "profile-kept";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "tarv3d.ini").string();
    const std::string original =
        ReadAll(std::filesystem::path(TARV_TEST_DATA) / "profile" / "pass" / "program.ini");
    // ReadAll gives empty text for a missing sample, so this stops the test before the edits below
    // search in nothing.
    ASSERT_FALSE(original.empty());
    std::ofstream(path, std::ios::binary) << original;

    Profile profile;
    ASSERT_TRUE(profile.Bind(path));
    ASSERT_TRUE(profile.WriteInt("command tool", "column", 4));
    ASSERT_TRUE(profile.WriteString("Directory", "WMFDir", "/home/anna/wmf"));
    // The file changed in exactly those two places, line ends included.
    std::string expected = original;
    const std::string column = "Column=2\r\n";
    // If the sample lost this line, find would return npos and replace would throw
    // std::out_of_range instead of passing unnoticed.
    expected.replace(expected.find(column), column.size(), "Column=4\r\n");
    const std::string macroDir = "MacroDir=/home/anna/Makros\r\n";
    // The new key is expected directly behind the MacroDir line, with the file's own CR LF.
    expected.insert(expected.find(macroDir) + macroDir.size(), "WMFDir=/home/anna/wmf\r\n");
    EXPECT_EQ(ReadAll(path), expected);
}

// Every seed and fuzz find: loads, saves stably, and one written key changes nothing else.
TEST(Profile, CorpusFilesLoadAndWriteConsistently)
{
    const auto root = std::filesystem::path(TARV_TEST_DATA) / "profile";
    // The count guards against empty sample folders, with which the loops would pass without
    // testing anything.
    int files = 0;
    for (const char* folder : {"pass", "indeterminate"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            const std::string text = ReadAll(entry.path());
            Profile profile;
            profile.LoadText(text);
            const std::string saved = profile.SaveText();
            Profile reloaded;
            reloaded.LoadText(saved);
            // Loading may tidy odd input once, but saving the result again must change nothing
            // more.
            EXPECT_EQ(reloaded.SaveText(), saved);
            // Untouched LF and CR LF files come back byte for byte.
            const bool lfOrCrLf =
                text.find('\r') == std::string::npos || text.find("\r\n") != std::string::npos;
            // Only the "pass" folder is held to exact bytes; files whose line ends are lone CRs
            // are left out of this comparison.
            if (std::string_view(folder) == "pass" && lfOrCrLf) {
                EXPECT_EQ(saved, text);
            }

            // The values are taken through FindString before the write and compared through the
            // same lookup afterwards, so a name that occurs twice is judged by the entry a caller
            // would get.
            std::vector<std::pair<std::pair<std::string, std::string>, std::string>> before;
            for (const std::string& section : profile.GetSectionNames())
                for (const std::string& key : profile.GetKeyNames(section))
                    before.push_back({{section, key}, *profile.FindString(section, key)});
            ASSERT_TRUE(profile.WriteString("Neue Sektion", "Schl\xFCssel", " Wert "));
            Profile after;
            after.LoadText(profile.SaveText());
            // The blanks around the value are lost on reading. The section and the key's first
            // letter match without regard to case, while the byte \xFC is the same in both
            // spellings.
            EXPECT_EQ(after.FindString("NEUE SEKTION", "schl\xFCssel"), "Wert");
            for (const auto& [where, value] : before) {
                EXPECT_EQ(after.FindString(where.first, where.second), value)
                    << where.first << "/" << where.second;
            }
        }
    }
    EXPECT_GE(files, 5);
}
