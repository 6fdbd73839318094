// Starting COM and EXE names of CHAIN and RUN as Linux processes, without a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroHost.h"

struct ProgramCommand {
    std::string executable;            // the resolved path, empty when none was found
    std::vector<std::string> arguments; // argv[1..]
};

// Splits commandText at blanks (first word the program, the rest its arguments), strips the
// program's COM or EXE extension and finds the executable: a name with "/" is a path (tried as
// written, then with its file name in lower case); a bare name is looked for in
// programDirectory, then in every directory of pathList (":"-separated), each time as written
// and then in lower case. Only regular files the user may execute count.
ProgramCommand ResolveProgramCommand(std::string_view commandText,
                                     const std::string& programDirectory,
                                     std::string_view pathList);

// Whether a file name's extension begins with COM or EXE (any case).
bool IsProgramExtension(std::string_view name);

// posix_spawn of the resolved executable; finished children are reaped on later starts and
// when the launcher goes.
class CSpawnProgramLauncher : public CProgramLauncher {
public:
    ~CSpawnProgramLauncher() override;
    bool StartProgram(const std::string& commandText,
                      const std::string& programDirectory) override;

private:
    void ReapChildren();
    std::vector<int> m_children;
};
