// Starting COM and EXE names of CHAIN and RUN as Linux processes, without a shell.
#include "macro/ProgramLauncher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/AsciiCase.h"
#include "platform/Paths.h"

// Turns a command text into an executable path with arguments and starts it as a child process
// that runs alongside the caller. ResolveProgramCommand splits the text and looks for a matching
// file, and an empty executable in its result means that none was found. StartProgram passes the
// result to posix_spawn with the current environment and remembers the process id. Finished
// children are collected at the next start and on destruction, through ReapChildren.
extern char** environ;

namespace {

// The regular-file test is needed because directories usually pass the X_OK check as well.
bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string path(directory);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The name without its last extension (the COM or EXE part).
std::string_view StripExtension(std::string_view name)
{
    // The point is sought in the file name alone, so one in a directory name is not taken for an
    // extension. For "dir/PROG.EXE" the length is 12 - (8 - 4) = 8, which leaves "dir/PROG".
    const std::string_view file = FileNamePart(name);
    const std::size_t point = file.rfind('.');
    if (point == std::string_view::npos)
        return name;
    return name.substr(0, name.size() - (file.size() - point));
}

} // namespace

bool IsProgramExtension(std::string_view name)
{
    const std::string_view file = FileNamePart(name);
    const std::size_t point = file.rfind('.');
    if (point == std::string_view::npos)
        return false;
    // At most three characters after the last point are compared; a name ending in a point gives
    // an empty extension and false.
    const std::string extension = UpperAsciiText(file.substr(point + 1, 3));
    return extension == "COM" || extension == "EXE";
}

ProgramCommand ResolveProgramCommand(std::string_view commandText,
                                     const std::string& programDirectory,
                                     std::string_view pathList)
{
    ProgramCommand command;
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < commandText.size()) {
        while (i < commandText.size() && (commandText[i] == ' ' || commandText[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < commandText.size() && commandText[i] != ' ' && commandText[i] != '\t')
            ++i;
        if (i > start)
            words.emplace_back(commandText.substr(start, i - start));
    }
    if (words.empty())
        return command;
    // base is a view into words[0], so words must stay unchanged while base is in use. Whatever
    // extension the name had is dropped before the search.
    const std::string_view base = StripExtension(words[0]);
    command.arguments.assign(words.begin() + 1, words.end());
    if (base.empty() || base.back() == '/')
        return command;

    std::vector<std::string> candidates;
    // A name with a slash is looked for only in its own directory, first as written and then with
    // the file name in lower case.
    if (base.find('/') != std::string_view::npos) {
        const std::string_view directory = DirectoryPart(base);
        candidates.emplace_back(base);
        candidates.push_back(std::string(directory) + LowerAsciiText(FileNamePart(base)));
    } else {
        std::vector<std::string_view> directories;
        if (!programDirectory.empty())
            directories.emplace_back(programDirectory);
        std::size_t from = 0;
        // The "<=" lets a trailing colon produce its empty last entry: "/bin:" gives "/bin" and
        // then ".". An empty list gives "." alone.
        while (from <= pathList.size()) {
            const std::size_t colon = std::min(pathList.find(':', from), pathList.size());
            // An empty PATH entry means the current directory.
            const std::string_view entry = pathList.substr(from, colon - from);
            directories.push_back(entry.empty() ? std::string_view(".") : entry);
            from = colon + 1;
            if (colon == pathList.size())
                break;
        }
        // Both spellings are tried in one directory before the next, so an earlier directory wins
        // even with only the lower-case name. The program directory comes before PATH.
        for (std::string_view directory : directories) {
            candidates.push_back(JoinPath(directory, base));
            candidates.push_back(JoinPath(directory, LowerAsciiText(base)));
        }
    }
    for (const std::string& candidate : candidates) {
        if (IsExecutableFile(candidate)) {
            command.executable = candidate;
            break;
        }
    }
    return command;
}

CSpawnProgramLauncher::~CSpawnProgramLauncher()
{
    ReapChildren();
}

void CSpawnProgramLauncher::ReapChildren()
{
    // With WNOHANG, waitpid returns 0 while the child is running, and only then is the id kept. A
    // finished child is collected here so that it does not remain a zombie; an id that gives an
    // error is dropped as well.
    std::erase_if(m_children, [](int pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool CSpawnProgramLauncher::StartProgram(const std::string& commandText,
                                         const std::string& programDirectory)
{
    ReapChildren();
    const char* path = std::getenv("PATH");
    const ProgramCommand command =
        ResolveProgramCommand(commandText, programDirectory, path != nullptr ? path : "");
    if (command.executable.empty())
        return false;
    std::vector<char*> argv;
    std::string argv0(FileNamePart(command.executable));
    argv.push_back(argv0.data());
    // argv needs writable pointers and command is const, hence the copy. Neither arguments nor
    // argv0 may change before posix_spawn returns, since argv points into them.
    std::vector<std::string> arguments = command.arguments;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number directly, and 0 means success. The arguments reach the
    // program as split, with no expansion of wildcards or variables.
    if (posix_spawn(&pid, command.executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    m_children.push_back(pid);
    return true;
}
