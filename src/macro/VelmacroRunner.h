// The Velmacro program runner: the loaded program, the interpreter's state and the run loop.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroHost.h"
#include "macro/MacroLoader.h"
#include "macro/MacroStorage.h"
#include "macro/MacroTables.h"
#include "store/StoreTypes.h"

// One scanned expression: token kinds from index 1, with each token's operator character,
// numeric constant (or function code) and text.
struct CMacroTokens {
    static constexpr int kMaxTokens = 40;
    int count = 0;
    std::array<int, kMaxTokens + 2> kinds{};
    std::array<char, kMaxTokens + 2> opChars{};
    std::array<double, kMaxTokens + 2> numbers{};
    std::array<std::string, kMaxTokens + 2> texts;
};

// Cuts text into tokens: the count, or -2 (rejected) or -3 (more than 40 tokens).
int ScanExpression(std::string_view text, CMacroTokens& tokens);

// An operand left by the evaluator.
struct CMacroOperand {
    int kind = kTokNumber; // kTokNumber, kTokString, kTokFileNumber, kTokNumericName or
                           // kTokStringName (references), kTokNumericFunction/StringFunction
    double number = 0.0;
    std::string text;
    int symbol = 0;
    bool hasSubscript = false;
    int subscript = 0;
    bool IsString() const { return kind == kTokString || kind == kTokStringName; }
};

// A file slot of OPEN, INPUT #, PRINT #, GET and PUT.
struct CMacroFileSlot {
    std::FILE* file = nullptr;
    int endOfFile = 0;
    int mode = 0; // 0 closed, 1 input, 2 output or append, 3 random access
    int recordLength = 0;
};

class VelmacroRunner {
public:
    enum : int { kStateIdle = 0, kStateRunning = 2, kStateWaitingStart = 5 };
    enum : int { kResultNext = 1, kResultPosted = 2, kResultEnd = 3, kResultStop = 4 };
    enum : int { kModeEvaluate = 0, kModeReference = 1, kModeList = 2, kModeDimension = 3 };
    enum : int { kStatusNumber = 0, kStatusString = 1, kStatusList = 3, kStatusError = 27 };
    static constexpr int kMaxLines = 4096;
    static constexpr std::size_t kMaxLineLength = 255;
    static constexpr std::size_t kTextBlockSize = 4096;
    static constexpr int kFixedBlocks = 3; // line table, symbol names, interpreter tables
    static constexpr int kMaxDepth = 8;
    static constexpr int kFileSlots = 4;
    static constexpr std::uint16_t kEndProgramCommand = 10125;

    // host and handler may be null (the functions then read 0, the statements of the drawing
    // and the user fail with error 100). The command-name table is built from the strings.
    explicit VelmacroRunner(CMacroHost* host = nullptr, CMacroStatementHandler* handler = nullptr);
    ~VelmacroRunner();
    VelmacroRunner(const VelmacroRunner&) = delete;
    VelmacroRunner& operator=(const VelmacroRunner&) = delete;

    void SetHost(CMacroHost* host) { m_host = host; }
    void SetStatementHandler(CMacroStatementHandler* handler) { m_handler = handler; }
    // null restores the launcher that spawns processes.
    void SetProgramLauncher(CProgramLauncher* launcher);
    CMacroHost* Host() const { return m_host; }

    // ---- loading (program text format) ----
    // Reads a program file into the line store: 1 when read and stored, else 0.
    int LoadProgram(const std::string& path);
    // The same from bytes in memory (path: the program's name for CHAIN's directory).
    int LoadProgramBytes(std::string_view bytes, const std::string& path = std::string());
    // Appends a normalised line; 0 when the table is full or no block can be had.
    int StoreProgramLine(std::string_view text);
    // Releases the program and its storage; state 0.
    void FreeProgram();
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    std::string_view Line(int index) const { return m_lines[index]; }
    const std::string& ProgramPath() const { return m_programPath; }
    CCommandNameTable& CommandNames() { return m_commandNames; }

    // ---- running ----
    // Executes lines until a command is posted, the program ends or stops.
    void RunProgramLoop();
    // One program line; a statement result (1 to 4).
    int ExecuteStatement(const std::string& line);

    // ---- errors ----
    void RaiseProgramError(int code);
    void ShowProgramError(int code);

    // ---- evaluation ----
    // Evaluates text; the status is returned and also stored. Afterwards Operands() holds
    // what the stacks kept, in order (references in reference and dimension mode).
    int EvaluateExpression(std::string_view text, double& value, std::string& result, int mode);
    const std::vector<CMacroOperand>& Operands() const { return m_operands; }
    const CMacroTokens& Tokens() const { return m_tokens; }
    // Evaluates the parenthesised argument from the first "(" at or after position; returns
    // false (error raised) when it is no number. length: characters consumed from position.
    bool EvaluateIndexArgument(std::string_view text, std::size_t position, std::size_t& length,
                               int& value);

    // A variable reference of a statement: name, optional subscript, and one comma after it
    // are taken from the front of text.
    struct VariableReference {
        int symbol = 0;
        bool isString = false;
        int subscript = 0;
    };
    bool ParseVariableReference(std::string& text, VariableReference& reference);

    // Reading and writing variables with the program's errors raised.
    bool GetNumber(int symbol, int subscript, double& value);
    bool SetNumber(int symbol, int subscript, double value);
    bool GetText(int symbol, int subscript, std::string& text);
    bool SetText(int symbol, int subscript, std::string_view text);

    // ---- resetting ----
    void ResetInterpreter();
    void ClearVariables(bool keepLabels);
    void ResetLabels();
    void CloseFileSlots();

    // ---- commands of the drawing ----
    // Posts command id (name null) or the named command with the section that follows the
    // current line; 1 when posted, 0 otherwise.
    int RunNamedCommand(const char* name, std::uint16_t id);
    // The watchdog gave up on the posted command.
    void OnTimer();
    // A level of a command this runner posted was entered (id: the level's command).
    void OnCommandStarted(std::uint16_t id);
    // A posted command ended, or the start: go on.
    void OnContinue();
    // The frame delivers a command with the macro's source word, and has delivered it.
    void BeginDelivery(std::uint16_t id);
    void EndDelivery();
    // Escape dropped the command the program waits for: the Escape was the command's.
    void ClearWaiting();
    bool IsWaitingForCommand() const { return m_awaiting; }
    int WatchdogTimerId() const { return m_timerId; }

    // What the runner owns besides itself (the services of its document).
    std::unique_ptr<CMacroStatementHandler> OwnedServices;
    int WatchdogFlag = 0;
    std::string CommandText;
    // The points of the last SETPOINT and the number it asked for.
    std::vector<PointRecord> ProgramPoints;
    int PointsWanted = 0;

    // ---- runner fields ----
    int State = kStateIdle;
    int CurrentLine = 0;
    int AbortFlag = 0;
    int InError = 0;
    int ErrorLine = 0; // where RESUME without a label continues
    int ErrorCode = 0;
    int OnErrorLine = 0;
    int Scrambled = 0;
    int Precision = 3;
    int EscFlag = 0;
    int EvalStatus = 0;
    CMacroStorage Storage;
    std::array<CMacroFileSlot, kFileSlots + 1> Files{}; // slots 1 to 4

    struct IfLevel {
        int ifLine = 0;
        int endifLine = 0;
        int elseLine = 0;
        int part = 1; // 1 THEN part, 2 ELSE part
        int condition = 0;
    };
    struct ForLevel {
        int symbol = 0;
        int subscript = 0;
        int loopLine = 0;
        double limit = 0.0;
        double step = 1.0;
    };
    std::vector<IfLevel> IfStack;
    std::vector<ForLevel> ForStack;
    std::vector<int> DoStack;
    std::vector<int> GosubStack;

private:
    int LoadFromSource(CProgramByteSource& source, const std::string& path);
    int FailLoad();
    void FreeTextBlocks();
    void EndRun();
    // Forgets a pending error, its ON ERROR target and any abort.
    void ClearErrorState();

    // Statements.
    bool IsSkippingIfBlock() const;
    int ExecuteAssignment(const std::string& line);
    int ExecuteIf(const std::string& line, int argumentStart);
    int ExecuteFor(const std::string& line, int argumentStart);
    int ExecuteNext();
    int ExecuteDo(const std::string& line, int argumentStart);
    int ExecuteLoop();
    int ExecuteExit(const std::string& line, int argumentStart);
    int ExecuteGoto(const std::string& line, int argumentStart, bool gosub);
    int ExecuteReturn();
    int ExecuteOnError(const std::string& line, int argumentStart);
    int ExecuteResume(const std::string& line, int argumentStart);
    int ExecuteChainOrRun(const std::string& line, int argumentStart, bool run);
    int ExecuteDim(const std::string& line, int argumentStart);
    int RaiseAndStop(int code);
    // Line index of a label ("NAME:"), -1 when it is none or has no line.
    int FindLabelLine(std::string_view label) const;
    void JumpRemovingIfLevels(int target);
    int FindMatchingLine(int from, int openCode, int closeCode) const;

    // Evaluation.
    bool ApplyOperator(char op);
    bool ApplyFunction(int code, std::size_t firstArgument);
    bool ReduceToOpen(bool stopAtComma);
    std::size_t OperandFloor() const;

    void ArmWatchdog(std::uint16_t id);
    void KillWatchdog();
    int m_timerId = 0;
    bool m_awaiting = false;          // a posted command has not ended yet
    std::uint16_t m_postedId = 0;
    std::vector<std::uint16_t> m_givenUp; // posted commands the watchdog gave up on
    int m_lateRunning = 0;                // of those, started late and not ended yet
    bool m_delivered = false;             // the awaited command has reached the frame
    bool m_deliveringLate = false;        // a given-up command is being delivered now
    int m_nestedDeliveries = 0;
    std::vector<std::uint16_t> m_heldParameterKeys; // what the late command must not take
    std::vector<std::string> m_heldParameterTexts;
    std::vector<PointRecord> m_heldPoints;
    CMacroHost* m_host;
    CMacroStatementHandler* m_handler;
    CProgramLauncher* m_launcher;
    std::unique_ptr<CProgramLauncher> m_ownLauncher;
    CCommandNameTable m_commandNames;

    // The line-pointer table into 4096-byte text blocks that hold the lines NUL-terminated.
    std::vector<std::string_view> m_lines;
    std::vector<std::unique_ptr<char[]>> m_textBlocks;
    std::size_t m_textBlockUsed = 0;
    int m_fixedBlocks = 0;
    std::string m_programPath;

    CMacroTokens m_tokens;
    std::vector<CMacroOperand> m_operands;
    struct PendingOperator {
        char op;
        std::size_t operandBase; // operands below this belong to outer levels
        int ownerKind;           // for "(": the kind of the token before it
        int ownerDepth;          // for "(": the depth outside it
    };
    std::vector<PendingOperator> m_operators;
    bool m_errorCaught = false; // the running statement raised an error the handler takes
    int m_evalMode = 0;
    int m_symbolsBefore = 0;
};
