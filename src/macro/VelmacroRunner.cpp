// The program runner: loading into the line store, the run loop, errors and resetting.
#include "macro/VelmacroRunner.h"

#include <chrono>
#include <cstdlib>

#include "macro/CountedString.h"
#include "macro/ProgramLauncher.h"
#include "platform/CommandPoster.h"
#include "platform/EventPump.h"
#include "platform/MessageSink.h"
#include "resources/Strings.h"

namespace {

constexpr int kLoadNoMemory = -49;
constexpr int kLoadTooManySymbols = -53;
constexpr int kLoadDuplicateLabel = -54;
constexpr int kLoadLabelTooLong = -55;
// The length excludes the colon: a colon at index 7 still makes a label, one at index 8 raises the
// error.
constexpr std::size_t kMaxLabelLength = 7;
constexpr std::size_t kMaxMessageHead = 255;
constexpr unsigned kErrorTextBase = 50000;

// Lines that begin with one of these skip NormalizeProgramLine and the label search, so a colon
// inside them never defines a label.
bool IsSectionChar(char c)
{
    return c == '>' || c == '{' || c == '<' || c == '}';
}

} // namespace

VelmacroRunner::VelmacroRunner(CMacroHost* host, CMacroStatementHandler* handler)
    : m_host(host), m_handler(handler), m_launcher(nullptr)
{
    m_ownLauncher = std::make_unique<CSpawnProgramLauncher>();
    m_launcher = m_ownLauncher.get();
    // The names come from the compiled-in strings, so one table serves every runner; building
    // it costs far more than a copy (every new program run and macro start makes a runner).
    static const CCommandNameTable builtNames = [] {
        CCommandNameTable names;
        names.Build([](unsigned id) { return LoadResString(id); });
        return names;
    }();
    // Each runner gets its own copy because CommandNames() hands out a modifiable reference; a
    // change there must not reach other runners.
    m_commandNames = builtNames;
    m_lines.reserve(kMaxLines);
    m_operands.reserve(CMacroTokens::kMaxTokens + 2);
    m_operators.reserve(2 * CMacroTokens::kMaxTokens + 2);
}

VelmacroRunner::~VelmacroRunner()
{
    // The timer callback set by ArmWatchdog captures this, so it must be gone before the object
    // is.
    KillWatchdog();
    CloseFileSlots();
}

void VelmacroRunner::SetProgramLauncher(CProgramLauncher* launcher)
{
    // A launcher passed in stays the caller's property and must outlive its use here; the runner's
    // own one is kept throughout, so null can bring it back.
    m_launcher = launcher != nullptr ? launcher : m_ownLauncher.get();
}

// ---- loading ----

int VelmacroRunner::LoadProgram(const std::string& path)
{
    // When the file cannot be opened, the program loaded before stays as it was, and no program
    // error is raised.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    CFileByteSource source(file);
    const int result = LoadFromSource(source, path);
    std::fclose(file);
    return result;
}

int VelmacroRunner::LoadProgramBytes(std::string_view bytes, const std::string& path)
{
    CMemoryByteSource source(bytes);
    return LoadFromSource(source, path);
}

int VelmacroRunner::FailLoad()
{
    FreeProgram();
    return 0;
}

int VelmacroRunner::LoadFromSource(CProgramByteSource& plainSource, const std::string& path)
{
    // The old program's text blocks go back in both cases.
    FreeTextBlocks();
    // Loading while a program runs keeps its symbols, open files and error settings and drops only
    // the block, loop and call levels, which refer to lines of the old text. Otherwise everything
    // starts afresh.
    if (State == kStateRunning) {
        IfStack.clear();
        ForStack.clear();
        DoStack.clear();
        GosubStack.clear();
    } else {
        Storage.ResetSymbols();
        // Counting only the handles really obtained lets FreeProgram return exactly that number. A
        // reload that still holds all three takes no more.
        while (m_fixedBlocks < kFixedBlocks && Storage.TakeBlockHandle())
            ++m_fixedBlocks;
        ResetInterpreter();
        IfStack.clear();
        ForStack.clear();
        DoStack.clear();
        GosubStack.clear();
    }
    m_programPath = path;

    Scrambled = 0;
    // A first byte of 26 is consumed and sends the rest through the descrambler. Any other byte is
    // put back because it belongs to the first line; a negative result means there is nothing to
    // read.
    const int first = plainSource.ReadByte();
    if (first == 26)
        Scrambled = 1;
    else if (first >= 0)
        plainSource.UnreadByte(first);
    CDescramblingByteSource descrambled(plainSource);
    CProgramByteSource& source = Scrambled != 0 ? static_cast<CProgramByteSource&>(descrambled)
                                                : plainSource;

    // A symbol may already exist from the program that was running before, so finding it in
    // Storage does not prove a duplicate. These marks, indexed by symbol number, record only
    // labels met in this load.
    std::vector<bool> labelsOfThisLoad(CMacroStorage::kMaxSymbols + 1, false);
    // Tracks the command sections: 0 outside, 1 after a '>' line, 2 inside the braces. The lines
    // '>', '{', '<', '}' take it through 1, 2, 2 and back to 0; other lines leave it unchanged.
    int section = 0;
    std::string line;
    line.reserve(kMaxLineLength + 1);
    for (;;) {
        EventPump& pump = GetEventPump();
        if (pump.IsAbortRequested()) {
            // The request is used up here, otherwise the next load or run would stop at once.
            pump.ClearAbort();
            return FailLoad();
        }
        if (ReadProgramLine(line, kMaxLineLength, source) == 0)
            break;
        TrimLine(line);
        // Blank and comment lines are never stored, so the line numbers in error messages count
        // stored lines, not lines of the file.
        if (line.empty() || line[0] == '\'')
            continue;
        if (IsSectionChar(line[0])) {
            const char* violation = nullptr;
            switch (line[0]) {
            case '>':
                if (section != 0)
                    violation = "Missing parameter section of Tarvendix command";
                section = 1;
                break;
            case '{':
                if (section != 1)
                    violation = "'{' should only be used after a Tarvendix command";
                section = 2;
                break;
            case '<':
                if (section != 2)
                    violation = "A Tarvendix parameter command is not in a parameter section";
                break;
            default:
                if (section != 2)
                    violation = "Missing '{' for Tarvendix command parameter section";
                section = 0;
                break;
            }
            if (violation != nullptr) {
                TarvMessageBox(violation, MB_OK | MB_ICONEXCLAMATION);
                return FailLoad();
            }
            NormalizeBracketText(line);
            if (StoreProgramLine(line) == 0) {
                RaiseProgramError(kLoadNoMemory);
                return FailLoad();
            }
            continue;
        }
        const int colon = NormalizeProgramLine(line);
        if (colon > 0 && IsLabelName(std::string_view(line).substr(0, colon))) {
            if (static_cast<std::size_t>(colon) > kMaxLabelLength) {
                RaiseProgramError(kLoadLabelTooLong);
                continue;
            }
            // The colon stays in the symbol name, which keeps the label LOOP: apart from a
            // variable LOOP.
            const std::string name = line.substr(0, colon) + ":";
            int symbol = 0;
            const int error = Storage.FindOrAddSymbol(name, CMacroStorage::kKindNumeric, symbol);
            if (error != 0) {
                RaiseProgramError(error == 37 ? kLoadTooManySymbols : kLoadNoMemory);
                return FailLoad();
            }
            if (labelsOfThisLoad[symbol]) {
                RaiseProgramError(kLoadDuplicateLabel);
                return FailLoad();
            }
            labelsOfThisLoad[symbol] = true;
            // A label's value is the index the next stored line will get. With five lines stored
            // it becomes 5, whether the statement follows on the same line or on a later one; a
            // label at the very end points just past the last line.
            Storage.SetNumericElement(symbol, 0, LineCount());
            std::string rest = line.substr(colon + 1);
            TrimLine(rest);
            if (rest.empty())
                continue;
            line = rest;
        }
        if (StoreProgramLine(line) == 0) {
            RaiseProgramError(kLoadNoMemory);
            return FailLoad();
        }
    }
    CurrentLine = 0;
    return 1;
}

int VelmacroRunner::StoreProgramLine(std::string_view text)
{
    if (LineCount() >= kMaxLines)
        return 0;
    // Longer lines are cut without an error, which also guarantees that a line fits into an empty
    // block.
    text = text.substr(0, kMaxLineLength);
    // The lines are packed into 4096-byte text blocks that count against the block handles.
    if (m_textBlocks.empty() || m_textBlockUsed + text.size() >= kTextBlockSize - 1) {
        // One handle is taken per block, so the size of m_textBlocks is also the number of handles
        // FreeTextBlocks must return.
        if (!Storage.TakeBlockHandle())
            return 0;
        m_textBlocks.push_back(std::make_unique<char[]>(kTextBlockSize));
        m_textBlockUsed = 0;
    }
    char* stored = m_textBlocks.back().get() + m_textBlockUsed;
    text.copy(stored, text.size());
    stored[text.size()] = '\0';
    m_textBlockUsed += text.size() + 1;
    // The view points into the block's heap memory, which stays put when m_textBlocks grows. It is
    // valid until FreeTextBlocks runs.
    m_lines.emplace_back(stored, text.size());
    return 1;
}

void VelmacroRunner::FreeTextBlocks()
{
    m_lines.clear();
    // The handles go back before the blocks are cleared, as their number is read from the vector's
    // size.
    Storage.ReturnBlockHandles(static_cast<int>(m_textBlocks.size()));
    m_textBlocks.clear();
    m_textBlockUsed = 0;
}

// Open files and the abort flag are left alone here; EndRun calls ClearVariables first to deal
// with them.
void VelmacroRunner::FreeProgram()
{
    FreeTextBlocks();
    Storage.ResetSymbols();
    Storage.ReturnBlockHandles(m_fixedBlocks);
    m_fixedBlocks = 0;
    IfStack.clear();
    ForStack.clear();
    DoStack.clear();
    GosubStack.clear();
    OnErrorLine = 0;
    CurrentLine = 0;
    State = kStateIdle;
}

// ---- running ----

void VelmacroRunner::RunProgramLoop()
{
    if (State != kStateRunning)
        return;
    std::string line;
    auto lastLook = std::chrono::steady_clock::now();
    for (;;) {
        int result = kResultNext;
        m_errorCaught = false;
        while (CurrentLine < LineCount() && AbortFlag == 0) {
            // Cleared before the Escape check too, so that an Escape after a caught error ends the
            // program instead of restarting the handler.
            m_errorCaught = false;
            EventPump& pump = GetEventPump();
            // Looking into the queue costs a pass of the toolkit: every 50 ms is enough.
            const auto now = std::chrono::steady_clock::now();
            bool escape = pump.IsAbortRequested();
            if (!escape && now - lastLook >= std::chrono::milliseconds(50)) {
                lastLook = now;
                escape = pump.PollEscape();
            }
            if (escape) {
                pump.ClearAbort();
                result = kResultEnd;
                break;
            }
            // The copy keeps the text valid if the statement loads another program, since loading
            // frees the block behind the view.
            line.assign(m_lines[CurrentLine]);
            // Advancing before execution lets a jump simply set CurrentLine. It also makes
            // CurrentLine the 1-based number of the running line: during m_lines[6] it is 7, which
            // is what errors record and show.
            ++CurrentLine;
            result = ExecuteStatement(line);
            // The program is only suspended: State stays running and nothing is released.
            // OnContinue or OnTimer enters this loop again at CurrentLine.
            if (result == kResultPosted)
                return;
            if (result == kResultEnd || result == kResultStop)
                break;
        }
        // A caught error goes on at the handler. Only an error the last statement raised
        // restarts: a handler that runs off the end of the program, or a statement of the
        // handler that stops without an error, must not start the handler over for ever.
        if (m_errorCaught && InError != 0 && OnErrorLine != 0 && AbortFlag == 0 &&
            State == kStateRunning) {
            CurrentLine = OnErrorLine;
            continue;
        }
        break;
    }
    EndRun();
}

void VelmacroRunner::EndRun()
{
    KillWatchdog();
    m_awaiting = false;
    // The handler is told first, while variables, lines and State still exist; the calls below
    // clear them.
    if (m_handler != nullptr)
        m_handler->EndRun(*this);
    ClearVariables(false);
    FreeProgram();
    if (m_host != nullptr)
        m_host->SetProgramRunning(0);
    GetCommandPoster().PostCommand(kEndProgramCommand, CMDSRC_MENU);
}

// ---- errors ----

void VelmacroRunner::RaiseProgramError(int code)
{
    EvalStatus = kStatusError;
    // An error is caught only when a handler is set and none is active. InError stays 1 while the
    // handler runs, so a second error inside it falls through and aborts the program.
    if (OnErrorLine != 0 && InError == 0) {
        m_errorCaught = true;
        InError = 1;
        // CurrentLine is saved before the jump overwrites it. An error in m_lines[6] leaves
        // ErrorLine at 7, the index of the following line.
        ErrorLine = CurrentLine;
        ErrorCode = code;
        CurrentLine = OnErrorLine;
        return;
    }
    InError = 0;
    AbortFlag = 1;
    // In any other state, such as a load from idle, the error only beeps and no text appears.
    if (State == kStateRunning || State == kStateWaitingStart)
        ShowProgramError(code);
    else
        GetMessageSink().Beep();
}

void VelmacroRunner::ShowProgramError(int code)
{
    // Load errors are negative and show no line: -54 gives "Error 54." and string 50054. Scrambled
    // programs also get this short form, so their text is not displayed.
    const int number = code < 0 ? -code : code;
    std::string text = "Error " + std::to_string(number);
    if (code > 0 && Scrambled == 0) {
        text += " (Line " + std::to_string(CurrentLine) + "):\n\n";
        if (CurrentLine >= 1 && CurrentLine <= LineCount()) {
            const std::string_view lineText = m_lines[CurrentLine - 1];
            if (text.size() < kMaxMessageHead)
                text += lineText.substr(0, kMaxMessageHead - text.size());
        }
    } else {
        text += ".";
    }
    text += "\n\n";
    text += LoadResStringOrEmpty(kErrorTextBase + static_cast<unsigned>(number));
    GetMessageSink().Beep();
    TarvMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// ---- resetting ----

void VelmacroRunner::CloseFileSlots()
{
    for (CMacroFileSlot& slot : Files) {
        if (slot.file != nullptr)
            std::fclose(slot.file);
        // Resetting the slot clears the closed pointer, so calling this again, as EndRun and then
        // the destructor do, closes nothing twice.
        slot = CMacroFileSlot();
    }
}

void VelmacroRunner::ResetInterpreter()
{
    Storage.ResetSymbols();
    CloseFileSlots();
    EscFlag = 0;
    ClearErrorState();
    Precision = 3;
    if (m_host != nullptr)
        m_host->SetProgramRunning(1);
}

// Unlike ResetInterpreter, this keeps Precision and EscFlag and does not notify the host, but the
// ON ERROR target is lost as well.
void VelmacroRunner::ClearVariables(bool keepLabels)
{
    CloseFileSlots();
    Storage.ClearVariables(keepLabels);
    ClearErrorState();
}

void VelmacroRunner::ClearErrorState()
{
    OnErrorLine = 0;
    ErrorLine = 0;
    ErrorCode = 0;
    InError = 0;
    AbortFlag = 0;
}

void VelmacroRunner::ResetLabels()
{
    Storage.ResetLabels();
}

// ---- variables with errors ----

bool VelmacroRunner::GetNumber(int symbol, int subscript, double& value)
{
    const int error = Storage.GetNumericElement(symbol, subscript, value);
    // Raising may already have moved CurrentLine to the error handler, so a caller that gets false
    // should leave its statement without setting CurrentLine itself. The three accessors below
    // work the same way.
    if (error != 0)
        RaiseProgramError(error);
    return error == 0;
}

bool VelmacroRunner::SetNumber(int symbol, int subscript, double value)
{
    const int error = Storage.SetNumericElement(symbol, subscript, value);
    if (error != 0)
        RaiseProgramError(error);
    return error == 0;
}

bool VelmacroRunner::GetText(int symbol, int subscript, std::string& text)
{
    const int error = Storage.GetStringElement(symbol, subscript, text);
    if (error != 0)
        RaiseProgramError(error);
    return error == 0;
}

bool VelmacroRunner::SetText(int symbol, int subscript, std::string_view text)
{
    const int error = Storage.SetStringElement(symbol, subscript, text);
    if (error != 0)
        RaiseProgramError(error);
    return error == 0;
}
