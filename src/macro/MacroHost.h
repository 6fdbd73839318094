// What the macro interpreter asks of the rest of the program: drawing values, the statements
// that reach the user and the drawing, and starting other programs.
#pragma once

#include <string>
#include <string_view>

class VelmacroRunner;

// Values of the drawing, the view and the system for the built-in functions. Lengths are in
// drawing units (the host divides by the drawing's unit factor).
class CMacroHost {
public:
    virtual ~CMacroHost() = default;
    // SYS(n) and SYS$(n); the host may raise program errors through the runner.
    virtual double GetSysValue(VelmacroRunner& runner, int number) = 0;
    virtual std::string GetSysText(VelmacroRunner& runner, int number) = 0;
    // SCREENX and SCREENY: client pixel of a point in the active view; false without a view.
    virtual bool WorldToScreen(double x, double y, double z, double& screenX, double& screenY) = 0;
    // LAYER(n): the flag byte of layer 0..255, and the current layer.
    virtual int GetLayerFlags(int layer) = 0;
    virtual int GetCurrentLayer() = 0;
    // AREA and LENGTH with a zero-based index.
    virtual double GetArea(int index) = 0;
    virtual double GetLength(int index) = 0;
    // VAL: the drawing's length parser with feet and inches; false when text is no number.
    virtual bool ParseLength(std::string_view text, double& value) = 0;
    // The application's program-running setting (SYS(36)).
    virtual void SetProgramRunning(int running) = 0;
};

// The statements that talk to the user, files and the drawing, and the command lines.
class CMacroStatementHandler {
public:
    virtual ~CMacroStatementHandler() = default;
    // A statement of the given code (input, output, file, drawing and command statements);
    // arguments start at argumentStart of line. Returns a statement result (1 to 4).
    virtual int ExecuteStatementCode(VelmacroRunner& runner, int code, std::string& line,
                                     int argumentStart) = 0;
    // A ">" line: substitutes and posts the command; 1 when posted, 0 when it failed.
    virtual int RunCommandLine(VelmacroRunner& runner, std::string& line) = 0;
    // A "<" line: 1 when taken, 0 when its keyword is unknown.
    virtual int RunParameterLine(VelmacroRunner& runner, std::string& line) = 0;
    // The run ends: the text window closes, the watchdog is disarmed.
    virtual void EndRun(VelmacroRunner& runner) = 0;
};

// Starts a program named in CHAIN or RUN by its COM or EXE name (never through a shell).
class CProgramLauncher {
public:
    virtual ~CProgramLauncher() = default;
    // commandText: the name with optional blank-separated arguments; programDirectory: the
    // directory of the running macro program. True when a process was started.
    virtual bool StartProgram(const std::string& commandText,
                              const std::string& programDirectory) = 0;
};
