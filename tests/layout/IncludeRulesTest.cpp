// The source tree's include rules: the core includes no Qt, doc/ and the workers none of the
// folders built on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folders of src/ that make up the Qt shell; everything else is the core.
bool IsShellPath(std::string_view path)
{
    return path.starts_with("app/") || path.starts_with("ui/") ||
           path.starts_with("platform/qt/") || path.find('/') == std::string_view::npos;
}

// The folders that call into the document and its workers: neither doc/ nor the workers may
// include them, or the floor would again be the room that calls every worker at once.
bool IsAboveDocument(std::string_view path)
{
    for (std::string_view folder : {"handlers/", "bars/", "dialogs/", "printing/"})
        if (path.starts_with(folder))
            return true;
    return false;
}

// The folders below them: the document and the workers it calls. Empty when `path` is in none.
std::string_view FolderBelowThem(std::string_view path)
{
    for (std::string_view folder : {"doc/", "display/", "commands/", "modelling/", "exchange/"})
        if (path.starts_with(folder))
            return folder;
    return {};
}

void SkipBlanks(std::string_view& s)
{
    while (!s.empty() && (s[0] == ' ' || s[0] == '\t'))
        s.remove_prefix(1);
}

bool IsQtHeader(std::string_view name)
{
    if (name.size() >= 2 && name[0] == 'Q' &&
        ((name[1] >= 'A' && name[1] <= 'Z') || (name[1] >= 'a' && name[1] <= 'z')))
        return true;
    // The lower-case headers, such as <qglobal.h>.
    if (name.size() > 3 && name[0] == 'q' && name.ends_with(".h")) {
        for (char c : name.substr(1, name.size() - 3))
            if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '_')
                return false;
        return true;
    }
    return false;
}

// An include's path relative to src/: the written path, or one relative to the including file
// ("../bars/X.h" from doc/ is bars/X.h).
std::string Resolve(std::string_view includer, std::string_view name)
{
    if (!name.starts_with("./") && !name.starts_with("../"))
        return std::string(name);
    fs::path p = fs::path(std::string(includer)).parent_path() / std::string(name);
    return p.lexically_normal().generic_string();
}

// The broken rules of one file of src/ (path relative to src/), one message each.
std::vector<std::string> CheckFile(std::string_view path, std::string_view text)
{
    std::vector<std::string> faults;
    const bool core = !IsShellPath(path);
    const std::string_view below = FolderBelowThem(path);
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string_view rest(line);
        SkipBlanks(rest);
        if (!rest.starts_with("#"))
            continue;
        rest.remove_prefix(1);
        SkipBlanks(rest);
        if (!rest.starts_with("include"))
            continue;
        rest.remove_prefix(7);
        SkipBlanks(rest);
        if (rest.empty() || (rest[0] != '<' && rest[0] != '"'))
            continue;
        const char close = rest[0] == '<' ? '>' : '"';
        const std::size_t end = rest.find(close, 1);
        if (end == std::string_view::npos)
            continue;
        const std::string_view name = rest.substr(1, end - 1);
        const std::string where = "src/" + std::string(path) + ":" + std::to_string(number) + ": ";
        const std::string target = Resolve(path, name);
        if (core && IsQtHeader(name))
            faults.push_back(where + "the core includes Qt's " + std::string(name));
        else if (core && IsShellPath(target) && target.find('/') != std::string::npos)
            faults.push_back(where + "the core includes the shell's " + target);
        // An angle include finds src/ too, so it counts alike.
        if (!below.empty() && IsAboveDocument(target))
            faults.push_back(where + std::string(below) + " includes " + target);
    }
    return faults;
}

fs::path SourceRoot()
{
    return (fs::path(TARV_TEST_DATA) / ".." / ".." / "src").lexically_normal();
}

TEST(IncludeRules, TableOfIncludes)
{
    struct Case {
        const char* path;
        const char* text;
        int faults;
    };
    const Case cases[] = {
        // The core and Qt.
        {"store/X.cpp", "#include <QString>\n", 1},
        {"store/X.cpp", "  #  include <QtCore/QString>\n", 1},
        {"geometry/X.h", "#include <qglobal.h>\n", 1},
        {"platform/X.h", "#include \"platform/qt/QtClock.h\"\n", 1},
        {"doc/X.h", "#include \"ui/QtInfobox.h\"\n", 1},
        {"handlers/X.cpp", "#include \"app/ViewWidget.h\"\n", 1},
        {"store/X.cpp", "#include <queue>\n#include <cstdint>\n", 0},
        {"store/X.cpp", "// #include <QString>\n", 0},
        {"ui/X.cpp", "#include <QWidget>\n#include \"doc/CTarvDoc.h\"\n", 0},
        {"platform/qt/X.cpp", "#include <QPainter>\n", 0},
        {"app/X.cpp", "#include <QApplication>\n#include \"bars/ToolGroups.h\"\n", 0},
        {"main.cpp", "#include <QApplication>\n", 0},
        // doc/ and the folders built on it.
        {"doc/X.cpp", "#include \"handlers/DocCommandTable.h\"\n", 1},
        {"doc/X.h", "#include \"bars/ToolGroups.h\"\n", 1},
        {"doc/X.cpp", "#include \"dialogs/COptionsDialog.h\"\n#include \"printing/TiledPrint.h\"\n",
         2},
        {"doc/X.cpp", "#include \"../bars/Infoboxes.h\"\n", 1},
        {"doc/X.cpp", "#include \"doc/CTarvDoc.h\"\n#include \"commands/CommandEngine.h\"\n", 0},
        {"doc/X.cpp", "#include \"CTarvView.h\"\n#include <bars/x.h>\n", 1},
        {"handlers/X.cpp", "#include \"doc/CTarvDoc.h\"\n#include \"bars/Infoboxes.h\"\n", 0},
        {"bars/X.cpp", "#include \"dialogs/COptionsDialog.h\"\n", 0},
        // The workers and the folders built on them.
        {"commands/X.cpp", "#include \"handlers/ViewCommandTable.h\"\n", 1},
        {"commands/X.cpp", "#include \"bars/CTvEdit.h\"\n#include \"doc/CMainFrame.h\"\n", 1},
        {"modelling/X.cpp", "#include \"bars/Infoboxes.h\"\n#include \"../handlers/X.h\"\n", 2},
        {"exchange/X.h", "#include \"dialogs/X.h\"\n#include <printing/X.h>\n", 2},
        {"exchange/X.cpp", "#include \"commands/NumberReader.h\"\n#include \"macro/X.h\"\n", 0},
        // display/ and the folders it draws for.
        {"display/X.cpp", "#include \"printing/TiledPrint.h\"\n", 1},
        {"display/X.h",
         "#include \"dialogs/DrawingFileDialogs.h\"\n#include \"handlers/DocCommandTable.h\"\n", 2},
        {"display/X.cpp", "#include \"../bars/Infoboxes.h\"\n#include <printing/x.h>\n", 2},
        {"display/X.cpp", "#include \"doc/CTarvDoc.h\"\n#include \"display/PrintAbort.h\"\n", 0},
        {"printing/X.cpp", "#include \"display/PrintAbort.h\"\n", 0},
        {"dialogs/X.cpp", "#include \"display/SlideShows.h\"\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.text);
        EXPECT_EQ(int(CheckFile(c.path, c.text).size()), c.faults);
    }
    const std::vector<std::string> one = CheckFile("doc/CMainFrame.h", "\n#include \"bars/A.h\"\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], "src/doc/CMainFrame.h:2: doc/ includes bars/A.h");
    const std::vector<std::string> two = CheckFile("modelling/A.cpp", "#include \"bars/B.h\"\n");
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0], "src/modelling/A.cpp:1: modelling/ includes bars/B.h");
    const std::vector<std::string> three =
        CheckFile("display/DrawLoop.cpp", "#include \"printing/TiledPrint.h\"\n");
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0], "src/display/DrawLoop.cpp:1: display/ includes printing/TiledPrint.h");
}

TEST(IncludeRules, SourceTreeKeepsThem)
{
    const fs::path root = SourceRoot();
    ASSERT_TRUE(fs::is_directory(root / "doc")) << root;
    int files = 0;
    std::vector<std::string> faults;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h"))
            continue;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (std::string& f : CheckFile(p.lexically_relative(root).generic_string(), text.str()))
            faults.push_back(std::move(f));
        ++files;
    }
    EXPECT_GT(files, 100);
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

} // namespace
