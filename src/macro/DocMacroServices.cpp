// The statements of a program that reach the user, its files and the drawing, and its
// command and parameter lines.
#include "macro/DocMacroServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "geometry/TypedInput.h"
#include "macro/MacroErrors.h"
#include "macro/VelmacroRunner.h"
#include "platform/CNumbers.h"
#include "platform/EventPump.h"
#include "platform/MessageSink.h"
#include "platform/Paths.h"
#include "platform/ProgramWindowPort.h"
#include "solids/CTarvSolid.h"

namespace {

// Program error codes, handed to RaiseProgramError by Stop and EntityNumber. A program sees these
// numbers, so a changed value changes what it gets for the same mistake.
constexpr int kErrOpenSyntax = 21;
constexpr int kErrCloseNotOpen = 23;
constexpr int kErrReadFailed = 42;
constexpr int kErrReadPastEnd = 43;
constexpr int kErrNotOpenForInput = 44;
constexpr int kErrNotOpenForOutput = 45;
constexpr int kErrCannotOpen = 46;
constexpr int kErrPointValTooLarge = 47;
constexpr int kErrLayerSubscript = 57;
constexpr int kErrEntityRange = 60;
constexpr int kErrGetPutSyntax = 61;
constexpr int kErrGetPutIo = 62;
constexpr int kErrRecordLength = 63;
constexpr int kErrRecordNumber = 64;
constexpr int kErrSlotOpen = 65;
constexpr int kErrNotRandom = 106;
constexpr int kErrLayerValue = 107;
constexpr int kErrSys92 = 92;

// Longest text that SubstituteBracketExpressions may build. A replacement that would take the
// whole text past this length is dropped rather than cut.
constexpr std::size_t kMaxSubstitutedLength = 80;
constexpr std::size_t kMaxFileLine = 255;
constexpr std::size_t kMaxRunnerText = 80;
constexpr std::uint16_t kPointCommand = 10370;
constexpr std::uint16_t kRegenCommand = 10040;
constexpr std::uint16_t kPointKeyword = 41000;
constexpr std::uint16_t kFirstSnapKeyword = 41038;
constexpr std::uint16_t kLastSnapKeyword = 41045;

// Indexed by the COLOR value modulo 16. Entries have the layout that PutAttr gives an entity's
// color: 0x02 in the top byte and the three components below it.
const std::uint32_t kTextColours[16] = {
    0x02ffffff, 0x02000000, 0x02000080, 0x02008000, 0x02800000, 0x02008080,
    0x02808000, 0x02800080, 0x02808080, 0x02c0c0c0, 0x020000ff, 0x0200ff00,
    0x02ff0000, 0x0200ffff, 0x02ffff00, 0x02ff00ff,
};

// Raises the code and yields the stop result, so a statement can fail with one return. Where a
// called function has already raised its own error, as EntityNumber does, statements return
// kResultStop directly so that the first code is not replaced.
int Stop(VelmacroRunner& runner, int code)
{
    runner.RaiseProgramError(code);
    return VelmacroRunner::kResultStop;
}

// Strips blanks only; tabs and carriage returns stay. The result is an own string, so it remains
// valid when the argument was a view of a temporary.
std::string Trim(std::string_view text)
{
    std::size_t a = 0, b = text.size();
    while (a < b && text[a] == ' ')
        ++a;
    while (b > a && text[b - 1] == ' ')
        --b;
    return std::string(text.substr(a, b - a));
}

// Fixed notation with the given number of decimals: 3.14159 with precision 2 becomes 3.14.
std::string FormatNumber(double value, int precision)
{
    return FormatC("%1.*f", precision, value);
}

bool IsNumberOperand(const CMacroOperand& o)
{
    return o.kind == kTokNumber;
}

// Evaluates a statement's argument list; false when the evaluation raised an error.
bool EvaluateList(VelmacroRunner& runner, std::string_view text, int mode)
{
    // Both outputs are thrown away. Callers take the results from runner.Operands() and
    // runner.Tokens(), which hold the latest evaluation, so they must be read or copied before the
    // next one.
    double value = 0.0;
    std::string result;
    return runner.EvaluateExpression(text, value, result, mode) != VelmacroRunner::kStatusError;
}

// Whole numbers that fit the field; anything else is no value for it.
template <class T> bool FitsInteger(double value, T& out)
{
    // Must come first: a NaN fails both comparisons below, so it would pass the range test and
    // reach the cast.
    if (!std::isfinite(value))
        return false;
    // The fraction is cut before the range test, so for an 8-bit field 255.9 is taken as 255 and
    // -0.5 as 0, while 256 is refused. The test runs in double because casting a value outside the
    // range of T is undefined.
    const double t = std::trunc(value);
    if (t < double(std::numeric_limits<T>::min()) || t > double(std::numeric_limits<T>::max()))
        return false;
    out = T(t);
    return true;
}

// Slots count from 1, which leaves 0 free as the sign for no file in Input and Print. A fraction
// is cut, so 2.7 means slot 2.
bool FileSlotNumber(double value, int& slot)
{
    return FitsInteger(value, slot) && slot >= 1 && slot <= VelmacroRunner::kFileSlots;
}

// The target's type decides the conversion. A number put into a string variable is formatted with
// the program's precision, so 2.5 at precision 2 is stored as 2.50; a string put into a numeric
// variable stores 0. A target without subscript uses element 0.
bool AssignValue(VelmacroRunner& runner, const CMacroOperand& target, const CMacroOperand& value)
{
    const int subscript = target.hasSubscript ? target.subscript : 0;
    if (target.kind == kTokStringName) {
        const std::string text =
            value.IsString() ? value.text : FormatNumber(value.number, runner.Precision);
        return runner.SetText(target.symbol, subscript, text);
    }
    return runner.SetNumber(target.symbol, subscript, value.IsString() ? 0.0 : value.number);
}

} // namespace

// ---- substitution ----

void SubstituteBracketExpressions(std::string& text, VelmacroRunner& runner, bool quote)
{
    bool usePrecision = false;
    // A trailing 0xFF byte is a mark from the caller, not text. It selects fixed notation with the
    // program's precision and has to be removed here so that it is not part of the result.
    if (!text.empty() && static_cast<unsigned char>(text.back()) == 0xFF) {
        usePrecision = true;
        text.pop_back();
    }
    std::size_t open = 0;
    while ((open = text.find('[', open)) != std::string::npos) {
        std::size_t close = text.find(']', open + 1);
        // Without a closing bracket the expression runs to the end of the text, so A[1+2 is
        // handled like A[1+2]. The first closing bracket ends the expression, so brackets do not
        // nest.
        const std::size_t end = close == std::string::npos ? text.size() : close + 1;
        const std::string expression =
            text.substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1);
        double value = 0.0;
        std::string result;
        const int status =
            runner.EvaluateExpression(expression, value, result, VelmacroRunner::kModeEvaluate);
        // Stays empty when the evaluation fails, so a faulty expression vanishes from the text
        // together with its brackets.
        std::string replacement;
        if (status == VelmacroRunner::kStatusString) {
            replacement = quote ? "\"" + result + "\"" : result;
        } else if (status != VelmacroRunner::kStatusError) {
            // With the mark and precision 2, [1+2] becomes 3.00; without the mark it becomes
            // 3.000000e+00.
            replacement = usePrecision ? FormatC("%1.*f", runner.Precision, value)
                                       : FormatC("%e", value);
        }
        // Tests the length the whole text would have. With 78 characters, a bracket part of 5 and
        // a replacement of 12, the sum is 78 - 5 + 12 = 85, over 80, so the part is replaced by
        // nothing and 73 characters remain.
        if (text.size() - (end - open) + replacement.size() > kMaxSubstitutedLength)
            replacement.clear();
        text.replace(open, end - open, replacement);
        // Continues behind the inserted text, so a bracket inside a string result is not evaluated
        // in turn.
        open += replacement.size();
    }
}

// ---- host values ----

bool CDocMacroServices::WorldToScreen(double x, double y, double z, double& sx, double& sy)
{
    CTarvView* view = CTarvDoc::GetActiveView();
    if (view == nullptr)
        return false;
    // Programs work in the drawing's current units and the document in its own. Values going in
    // are multiplied by the factor; PointVal and GetXY divide by it on the way out.
    const double unit = m_doc.GetUnitsFactor();
    PointRecord p{x * unit, y * unit, z * unit, 1.0};
    DCPoint out;
    view->WorldToClient(p, out);
    sx = out.x;
    sy = out.y;
    return true;
}

int CDocMacroServices::GetLayerFlags(int layer)
{
    // A layer outside 0 to 255 reads as having no flags, without an error. The Layer statement, in
    // contrast, stops the program for such a number.
    return layer >= 0 && layer <= 255 ? int(m_doc.GetLayerFlags(layer)) : 0;
}

int CDocMacroServices::GetCurrentLayer()
{
    return m_doc.GetCurrentLayer();
}

double CDocMacroServices::GetArea(int index)
{
    CTarvSolid worker(m_doc);
    return worker.EntityArea(index);
}

double CDocMacroServices::GetLength(int index)
{
    // The index counts from 0 here, unlike the entity numbers in statements, which EntityNumber
    // converts. An index outside the drawing measures 0.
    if (index < 0 || index >= m_doc.GetEntityCount())
        return 0.0;
    EntityRecord record;
    m_doc.GetEntity(index, record);
    return m_doc.MeasureEntityLength(record, nullptr);
}

bool CDocMacroServices::ParseLength(std::string_view text, double& value)
{
    // The parser needs a terminated string, which a view does not promise, hence the copy; text
    // after 255 characters is ignored. The caller's value is written only on success.
    const std::string copy(text.substr(0, 255));
    double out = 0.0;
    if (ParseLengthOrAngle(copy.c_str(), &out, kTypedFeetInches, GetTarvApp().DirectionFlag) == 0)
        return false;
    value = out;
    return true;
}

void CDocMacroServices::SetProgramRunning(int running)
{
    GetTarvApp().ProgramRunning = std::int16_t(running);
}

// ---- statements ----

int CDocMacroServices::ExecuteStatementCode(VelmacroRunner& runner, int code, std::string& line,
                                            int argumentStart)
{
    // A negative start, or one behind the end of the line, means no arguments. Without the test
    // substr would throw for a start past the end.
    const std::string args =
        argumentStart >= 0 && std::size_t(argumentStart) <= line.size()
            ? line.substr(std::size_t(argumentStart))
            : std::string();
    switch (code) {
    case kStmtInput:
    case kStmtInputFile: return Input(runner, args);
    case kStmtPrint:
    case kStmtPrintFile: return Print(runner, args, false);
    case kStmtMessage: return Print(runner, args, true);
    case kStmtOpen: return Open(runner, args);
    case kStmtClose: return Close(runner, args);
    case kStmtGet: return GetPut(runner, args, false);
    case kStmtPut: return GetPut(runner, args, true);
    case kStmtSetPoint: return SetPoint(runner, args);
    case kStmtPointVal: return PointVal(runner, args);
    case kStmtGetXY: return GetXY(runner, args);
    case kStmtEntity: return Entity(runner, args);
    case kStmtGetAttr: return GetAttr(runner, args);
    case kStmtPutAttr: return PutAttr(runner, args);
    case kStmtLayer: return Layer(runner, args);
    case kStmtSys: return SysAssign(runner, args, false);
    case kStmtSysText: return SysAssign(runner, args, true);
    case kStmtAnyKey: return AnyKey(runner, args);
    // Like SetPoint, this starts a command of the application and reports kResultPosted instead of
    // kResultNext, so that the runner can tell it from a statement that is already complete.
    case kStmtRegen:
        if (runner.RunNamedCommand(nullptr, kRegenCommand) == 0)
            return Stop(runner, kErrCommandFailed);
        return VelmacroRunner::kResultPosted;
    case kStmtWindow:
    case kStmtWClose:
    case kStmtLocate:
    case kStmtTab:
    case kStmtCls:
    case kStmtColor: return TextWindowStatement(runner, code, args);
    default: return Stop(runner, kErrCommandFailed);
    }
}

// Reads one line, from a file slot or from the user, and spreads it over the named variables. The
// arguments are evaluated in reference mode because the variables are wanted as targets, not as
// values.
int CDocMacroServices::Input(VelmacroRunner& runner, const std::string& args)
{
    if (!EvaluateList(runner, args, VelmacroRunner::kModeReference))
        return VelmacroRunner::kResultStop;
    // A copy, since evaluating the line that was read fills runner.Operands() again further down.
    // Token kinds start at index 1, so kinds[1] is the first token of the statement.
    const std::vector<CMacroOperand> operands = runner.Operands();
    const int firstKind = runner.Tokens().count > 0 ? runner.Tokens().kinds[1] : 0;
    std::size_t next = 0;
    int slot = 0;
    std::string prompt;
    if (firstKind == kTokFileNumber && !operands.empty()) {
        if (!FileSlotNumber(operands[0].number, slot))
            return Stop(runner, kErrNotOpenForInput);
        next = 1;
    } else if (firstKind == kTokString && !operands.empty() && operands[0].IsString()) {
        prompt = operands[0].text;
        next = 1;
    }
    // The whole target list is checked before anything is read, so a bad name costs no line of the
    // file and opens no dialog.
    std::vector<CMacroOperand> targets;
    for (std::size_t i = next; i < operands.size(); ++i) {
        if (operands[i].kind != kTokNumericName && operands[i].kind != kTokStringName)
            return Stop(runner, kErrBadVariable);
        targets.push_back(operands[i]);
    }
    if (targets.empty())
        return Stop(runner, kErrBadVariable);

    std::string text;
    if (slot != 0) {
        CMacroFileSlot& file = runner.Files[slot];
        if (file.mode != 1 || file.file == nullptr)
            return Stop(runner, kErrNotOpenForInput);
        if (file.endOfFile != 0)
            return Stop(runner, kErrReadPastEnd);
        int c = 0;
        // Characters after the 255th are read but dropped, so the next INPUT starts at the next
        // line and not in the rest of this one.
        while ((c = std::fgetc(file.file)) != EOF && c != '\n')
            if (text.size() < kMaxFileLine)
                text += char(c);
        // The file is opened in binary mode, so a line ending of carriage return and line feed
        // leaves the carriage return in the text.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // Looks one character ahead, so endOfFile is set together with the last line and a program
        // can see the end before it tries another INPUT. Any other character is pushed back for
        // the next read.
        const int look = std::fgetc(file.file);
        if (look == EOF) {
            if (std::ferror(file.file))
                return Stop(runner, kErrReadFailed);
            file.endOfFile = 1;
        } else if (look == 26) {
            // Ctrl-Z ends old text files; what follows it decides the end.
            const int after = std::fgetc(file.file);
            // Only the character after the mark is pushed back, so the next read begins behind the
            // mark.
            if (after == EOF)
                file.endOfFile = 1;
            else
                std::ungetc(after, file.file);
        } else {
            std::ungetc(look, file.file);
        }
    } else {
        bool escape = false;
        const bool accepted = GetProgramWindowPort().AskProgramInput(prompt.substr(0, 255), text,
                                                                     escape);
        // The dialog's Escape was the dialog's: it stops no program.
        GetEventPump().ClearAbort();
        // Recorded even though the program goes on, so that it can find out that Escape was
        // pressed.
        if (escape)
            runner.EscFlag = 1;
        // A dismissed dialog leaves the variables as they were and the program continues with its
        // next statement.
        if (!accepted)
            return VelmacroRunner::kResultNext;
    }
    // A single string variable takes the line as it is, commas and quotes included, with no
    // evaluation. The other cases treat the line as a list of values.
    if (targets.size() == 1 && targets[0].kind == kTokStringName) {
        CMacroOperand value;
        value.kind = kTokString;
        value.text = text;
        return AssignValue(runner, targets[0], value) ? VelmacroRunner::kResultNext
                                                      : VelmacroRunner::kResultStop;
    }
    if (Trim(text).empty())
        return VelmacroRunner::kResultNext;
    double value = 0.0;
    std::string result;
    if (runner.EvaluateExpression(text, value, result, VelmacroRunner::kModeList) ==
        VelmacroRunner::kStatusError) {
        // A text that is no list assigns nothing and is no error of the program.
        runner.AbortFlag = 0;
        runner.InError = 0;
        return VelmacroRunner::kResultNext;
    }
    const std::vector<CMacroOperand> values = runner.Operands();
    for (std::size_t i = 0; i < targets.size() && i < values.size(); ++i)
        if (!AssignValue(runner, targets[i], values[i]))
            return VelmacroRunner::kResultStop;
    return VelmacroRunner::kResultNext;
}

// Builds one text from the argument list and sends it to the first destination that applies: the
// message box for MESSAGE, then the given file slot, then the program's text window if one is
// open, and otherwise the status line of the main frame.
int CDocMacroServices::Print(VelmacroRunner& runner, std::string args, bool message)
{
    // Trailing blanks go first so that a closing separator is the last character. That semicolon
    // or comma holds back the line end and must be removed, as it is no part of the list. MESSAGE
    // has no line end and leaves it in place.
    while (!args.empty() && args.back() == ' ')
        args.pop_back();
    bool lineEnd = true;
    if (!message && !args.empty() && (args.back() == ';' || args.back() == ',')) {
        args.pop_back();
        lineEnd = false;
    }
    std::string text;
    int slot = 0;
    if (!Trim(args).empty()) {
        if (!EvaluateList(runner, args, VelmacroRunner::kModeList))
            return VelmacroRunner::kResultStop;
        const std::vector<CMacroOperand>& operands = runner.Operands();
        std::size_t first = 0;
        if (!message && runner.Tokens().count > 0 && runner.Tokens().kinds[1] == kTokFileNumber &&
            !operands.empty()) {
            if (!FileSlotNumber(operands[0].number, slot))
                return Stop(runner, kErrNotOpenForOutput);
            first = 1;
        }
        // Values are joined by one blank. At precision 1, the list 1, 2.5, "mm" gives 1.0 2.5 mm.
        for (std::size_t i = first; i < operands.size(); ++i) {
            if (i > first)
                text += ' ';
            text += operands[i].IsString() ? operands[i].text
                                           : FormatNumber(operands[i].number, runner.Precision);
        }
    }
    // The cut comes before the line end is added, so even a shortened line in a file is still
    // terminated.
    if (text.size() > 255)
        text.resize(255);
    if (message) {
        GetMessageSink().ShowMessage(" ", text, MB_OK);
        GetEventPump().ClearAbort();
        return VelmacroRunner::kResultNext;
    }
    if (slot != 0) {
        CMacroFileSlot& file = runner.Files[slot];
        // Mode 2 covers files opened for output and for appending; both are written in the same
        // way.
        if (file.mode != 2 || file.file == nullptr)
            return Stop(runner, kErrNotOpenForOutput);
        if (lineEnd)
            text += '\n';
        std::fwrite(text.data(), 1, text.size(), file.file);
        return VelmacroRunner::kResultNext;
    }
    if (m_textWindow) {
        GetProgramWindowPort().DrawTextWindowText(m_column, m_row, text, m_foreground,
                                                  m_background);
        if (lineEnd) {
            // The line end is kept as a position and not drawn: the next PRINT starts in column 1
            // one row lower.
            m_column = 1;
            ++m_row;
        }
        return VelmacroRunner::kResultNext;
    }
    if (CMainFrame* frame = GetMainFrame())
        frame->OnSetMessageText(text);
    return VelmacroRunner::kResultNext;
}

// Walks the tokens with t and the operands with o side by side, since commas are tokens but not
// operands. For OPEN "R",#2,"data",80 the mode is R, the slot 2, the name data and the record
// length 80. The slot is filled only once the file is open, so a failed OPEN leaves it free.
int CDocMacroServices::Open(VelmacroRunner& runner, const std::string& args)
{
    if (!EvaluateList(runner, args, VelmacroRunner::kModeList))
        return VelmacroRunner::kResultStop;
    // Only names the program's own text spells out: a computed name could be any file.
    const CMacroTokens& tokens = runner.Tokens();
    const std::vector<CMacroOperand> operands = runner.Operands();
    int t = 1;
    // Reading past the last token gives kTokEnd, so the checks below need no bounds tests of their
    // own.
    auto kindAt = [&](int i) { return i <= tokens.count ? tokens.kinds[i] : kTokEnd; };
    if (kindAt(t) != kTokString || operands.empty())
        return Stop(runner, kErrOpenSyntax);
    const std::string mode = operands[0].text;
    std::size_t o = 1;
    ++t;
    if (kindAt(t) != kTokComma)
        return Stop(runner, kErrOpenSyntax);
    ++t;
    // The slot may be left out, as in OPEN "I","data", and is then 1.
    int slot = 1;
    if (kindAt(t) == kTokNumber || kindAt(t) == kTokFileNumber) {
        if (o >= operands.size() || !FileSlotNumber(operands[o].number, slot))
            return Stop(runner, kErrOpenSyntax);
        ++o;
        ++t;
        if (kindAt(t) != kTokComma)
            return Stop(runner, kErrOpenSyntax);
        ++t;
    }
    if (kindAt(t) != kTokString || o >= operands.size() || !operands[o].IsString())
        return Stop(runner, kErrOpenSyntax);
    const std::string name = operands[o].text;
    ++o;
    ++t;
    double length = 0.0;
    bool hasLength = false;
    if (kindAt(t) == kTokComma) {
        ++t;
        if (kindAt(t) != kTokNumber || o >= operands.size())
            return Stop(runner, kErrOpenSyntax);
        length = operands[o].number;
        hasLength = true;
        ++t;
    }
    // Nothing may follow the last argument. The check for an empty name also protects the access
    // to path[0] below.
    if (kindAt(t) != kTokEnd || Trim(name).empty() || mode.empty())
        return Stop(runner, kErrOpenSyntax);
    CMacroFileSlot& file = runner.Files[slot];
    // Must come before fopen: opening for output empties the file, which would hit a file still in
    // use in this slot. A program has to CLOSE a slot before using it again.
    if (file.mode != 0)
        return Stop(runner, kErrSlotOpen);
    std::string path = name;
    // A relative name is taken from the program's own directory, not from the working directory.
    // The slash is added only if the directory does not already end in one.
    if (path[0] != '/') {
        const std::string directory(DirectoryPart(runner.ProgramPath()));
        if (!directory.empty())
            path = directory + (directory.back() == '/' ? "" : "/") + path;
    }
    std::FILE* opened = nullptr;
    // Slot modes as the other statements test them: 1 for reading, 2 for writing or appending, 3
    // for random access. Mode 0 marks a free slot.
    int slotMode = 0;
    int recordLength = 0;
    switch (mode[0]) {
    case 'I':
    case 'i':
        opened = std::fopen(path.c_str(), "rb");
        slotMode = 1;
        break;
    case 'O':
    case 'o':
        opened = std::fopen(path.c_str(), "wb");
        slotMode = 2;
        break;
    case 'A':
    case 'a':
        opened = std::fopen(path.c_str(), "ab");
        slotMode = 2;
        break;
    case 'R':
    case 'r':
        // Random files need a length of 1 to 255 after cutting the fraction, so 128.9 is stored as
        // 128. The test precedes fopen so that a wrong length creates no file.
        if (!hasLength || !FitsInteger(length, recordLength) || recordLength < 1 ||
            recordLength > 255)
            return Stop(runner, kErrRecordLength);
        // The order matters: r+b keeps existing records but fails for a missing file, while w+b
        // creates the file and would empty one that exists.
        opened = std::fopen(path.c_str(), "r+b");
        if (opened == nullptr)
            opened = std::fopen(path.c_str(), "w+b");
        slotMode = 3;
        break;
    default: return Stop(runner, kErrOpenSyntax);
    }
    if (opened == nullptr)
        return Stop(runner, kErrCannotOpen);
    file.file = opened;
    file.mode = slotMode;
    file.recordLength = recordLength;
    file.endOfFile = 0;
    // Peeks at the first character so that an empty file counts as ended before the first INPUT.
    if (slotMode == 1) {
        const int look = std::fgetc(opened);
        if (look == EOF)
            file.endOfFile = 1;
        else
            std::ungetc(look, opened);
    }
    return VelmacroRunner::kResultNext;
}

int CDocMacroServices::Close(VelmacroRunner& runner, const std::string& args)
{
    // CLOSE without a number closes all slots.
    if (Trim(args).empty()) {
        runner.CloseFileSlots();
        return VelmacroRunner::kResultNext;
    }
    if (!EvaluateList(runner, args, VelmacroRunner::kModeList))
        return VelmacroRunner::kResultStop;
    const std::vector<CMacroOperand>& operands = runner.Operands();
    int slot = 0;
    if (operands.empty() || operands[0].IsString() || !FileSlotNumber(operands[0].number, slot))
        return Stop(runner, kErrCloseNotOpen);
    CMacroFileSlot& file = runner.Files[slot];
    // Closing a slot that has no file is no error; the code above is raised only for a missing or
    // unusable slot number.
    if (file.file != nullptr)
        std::fclose(file.file);
    // Resets mode, record length and end flag along with the pointer, so nothing of the closed
    // file is left for a later statement to use.
    file = CMacroFileSlot{};
    return VelmacroRunner::kResultNext;
}

// Moves one record of fixed length between a random file and a string variable. The argument text
// is split before evaluation because its parts need different modes: the slot and record numbers
// are wanted as values, the variable as a reference.
int CDocMacroServices::GetPut(VelmacroRunner& runner, const std::string& args, bool put)
{
    // The file and record numbers are the first two values; the variable follows.
    std::size_t split = std::string::npos;
    int commas = 0, depth = 0;
    bool inString = false;
    // Finds the second comma outside quotes and parentheses. In #1,F(2,3),A$ the comma within
    // F(2,3) lies at depth 1 and is passed over, so the split falls before A$.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char c = args[i];
        if (c == '"')
            inString = !inString;
        else if (!inString && c == '(')
            ++depth;
        else if (!inString && c == ')')
            --depth;
        else if (!inString && depth == 0 && c == ',' && ++commas == 2) {
            split = i;
            break;
        }
    }
    if (split == std::string::npos)
        return Stop(runner, kErrGetPutSyntax);
    if (!EvaluateList(runner, args.substr(0, split), VelmacroRunner::kModeList))
        return VelmacroRunner::kResultStop;
    const std::vector<CMacroOperand> numbers = runner.Operands();
    int slot = 0;
    if (numbers.size() != 2 || numbers[0].IsString() || numbers[1].IsString() ||
        !FileSlotNumber(numbers[0].number, slot))
        return Stop(runner, kErrGetPutSyntax);
    CMacroFileSlot& file = runner.Files[slot];
    if (file.mode != 3 || file.file == nullptr || file.recordLength < 1)
        return Stop(runner, kErrNotRandom);
    // The position must fit 32 bits: a wrapped product would reach another record.
    const double record = numbers[1].number;
    // Records count from 1. The fraction is cut first, so 0.9 is refused and 2.9 means record 2.
    if (!std::isfinite(record) || std::trunc(record) < 1.0)
        return Stop(runner, kErrRecordNumber);
    // Computed in double, where the product cannot wrap. Record 3 of length 80 starts at (3 - 1) *
    // 80 = 160.
    const double position = (std::trunc(record) - 1.0) * file.recordLength;
    if (position > double(std::numeric_limits<std::int32_t>::max()))
        return Stop(runner, kErrRecordNumber);
    std::string rest = args.substr(split + 1);
    if (!EvaluateList(runner, rest, VelmacroRunner::kModeReference))
        return VelmacroRunner::kResultStop;
    const std::vector<CMacroOperand> target = runner.Operands();
    if (target.size() != 1 || target[0].kind != kTokStringName)
        return Stop(runner, kErrGetPutSyntax);
    const int subscript = target[0].hasSubscript ? target[0].subscript : 0;
    // Every GET and PUT seeks, even for the next record in line, because C requires repositioning
    // when a stream opened for update changes from reading to writing.
    if (std::fseek(file.file, long(position), SEEK_SET) != 0)
        return Stop(runner, kErrGetPutIo);
    const std::size_t length = std::size_t(file.recordLength);
    if (put) {
        std::string text;
        if (!runner.GetText(target[0].symbol, subscript, text))
            return VelmacroRunner::kResultStop;
        // A record always has its full length: at length 5, AB is filled up with blanks to five
        // characters and ABCDEFG is cut to ABCDE.
        text.resize(length, ' ');
        if (std::fwrite(text.data(), 1, length, file.file) != length)
            return Stop(runner, kErrGetPutIo);
        // Passes the record on at once instead of leaving it in the stream's buffer until the file
        // is closed.
        std::fflush(file.file);
        return VelmacroRunner::kResultNext;
    }
    std::string text(length, '\0');
    // A record that is not there in full is an error and leaves the variable unchanged. A record
    // that is read keeps the blanks PUT added.
    if (std::fread(text.data(), 1, length, file.file) != length)
        return Stop(runner, kErrGetPutIo);
    return runner.SetText(target[0].symbol, subscript, text) ? VelmacroRunner::kResultNext
                                                             : VelmacroRunner::kResultStop;
}

int CDocMacroServices::SetPoint(VelmacroRunner& runner, const std::string& args)
{
    if (!EvaluateList(runner, args, VelmacroRunner::kModeList))
        return VelmacroRunner::kResultStop;
    const std::vector<CMacroOperand>& operands = runner.Operands();
    if (operands.size() < 2 || runner.Tokens().kinds[1] != kTokString ||
        !IsNumberOperand(operands[1]))
        return Stop(runner, kErrInvalidSyntax);
    // The prompt and the number of points must be in place before the point command starts, since
    // it is run without arguments.
    if (CMainFrame* frame = GetMainFrame())
        frame->m_programPrompt = operands[0].text;
    const double n = operands[1].number;
    // Limited to 1 through 200 before the cast, as converting a huge double to int is undefined.
    // 12.7 asks for 12 points, -3 or a NaN for 1.
    int wanted = 1;
    if (std::isfinite(n))
        wanted = n >= 200.0 ? 200 : n < 1.0 ? 1 : int(n);
    runner.PointsWanted = wanted;
    if (runner.RunNamedCommand(nullptr, kPointCommand) == 0)
        return Stop(runner, kErrCommandFailed);
    return VelmacroRunner::kResultPosted;
}

// Stores one of the points in ProgramPoints in two or three variables. ParseVariableReference
// removes what it has read from args, so after x and y only an optional z and the point number are
// left.
int CDocMacroServices::PointVal(VelmacroRunner& runner, std::string args)
{
    VelmacroRunner::VariableReference x, y, z;
    if (!runner.ParseVariableReference(args, x) || !runner.ParseVariableReference(args, y))
        return VelmacroRunner::kResultStop;
    bool hasZ = false;
    {
        // A third name is z when something still follows it.
        std::string probe = args;
        std::size_t i = 0;
        while (i < probe.size() && (probe[i] == ' ' || probe[i] == ','))
            ++i;
        // The form is ambiguous until the third name is read. With X,Y,Z,3 something follows Z, so
        // Z is a target; with X,Y,N nothing follows N, so N is the point number. The trial uses a
        // copy, which leaves args untouched in the second case.
        if (i < probe.size() && std::isalpha(static_cast<unsigned char>(probe[i]))) {
            const int before = runner.AbortFlag;
            VelmacroRunner::VariableReference candidate;
            std::string copy = probe;
            if (runner.ParseVariableReference(copy, candidate) && !Trim(copy).empty()) {
                z = candidate;
                args = copy;
                hasZ = true;
            }
            // A name that does not parse as a variable may still begin a valid number expression,
            // so an abort raised by the trial must not stop the program.
            runner.AbortFlag = before;
        }
    }
    if (x.isString || y.isString || (hasZ && z.isString))
        return Stop(runner, kErrBadVariable);
    // Happens before the point number is evaluated, so z holds 0 if that number is then refused.
    if (hasZ && !runner.SetNumber(z.symbol, z.subscript, 0.0))
        return VelmacroRunner::kResultStop;
    std::string rest = Trim(args);
    if (!rest.empty() && rest[0] == ',')
        rest.erase(0, 1);
    double n = 0.0;
    std::string text;
    if (runner.EvaluateExpression(rest, n, text, VelmacroRunner::kModeEvaluate) !=
        VelmacroRunner::kStatusNumber)
        return VelmacroRunner::kResultStop;
    const int count = int(runner.ProgramPoints.size());
    // Points count from 1 and the test uses the uncut number: with 3 points, 2.9 selects the
    // second and 3.2 is refused.
    if (!std::isfinite(n) || n < 1.0 || n > double(count))
        return Stop(runner, kErrPointValTooLarge);
    const PointRecord& p = runner.ProgramPoints[std::size_t(n) - 1];
    const double unit = m_doc.GetUnitsFactor();
    if (!runner.SetNumber(x.symbol, x.subscript, p.x / unit) ||
        !runner.SetNumber(y.symbol, y.subscript, p.y / unit) ||
        (hasZ && !runner.SetNumber(z.symbol, z.subscript, p.z / unit)))
        return VelmacroRunner::kResultStop;
    return VelmacroRunner::kResultNext;
}

int CDocMacroServices::GetXY(VelmacroRunner& runner, std::string args)
{
    VelmacroRunner::VariableReference x, y, z;
    if (!runner.ParseVariableReference(args, x) || !runner.ParseVariableReference(args, y))
        return VelmacroRunner::kResultStop;
    // GETXY has no number after its variables, so any text left after y must be z.
    const bool hasZ = !Trim(args).empty();
    if (hasZ && !runner.ParseVariableReference(args, z))
        return VelmacroRunner::kResultStop;
    CTarvView* view = CTarvDoc::GetActiveView();
    // Without an active view there is no cursor position; the variables keep their values and the
    // program goes on.
    if (view == nullptr)
        return VelmacroRunner::kResultNext;
    const double unit = m_doc.GetUnitsFactor();
    const PointRecord& p = view->cursorPoint;
    if (!runner.SetNumber(x.symbol, x.subscript, p.x / unit) ||
        !runner.SetNumber(y.symbol, y.subscript, p.y / unit) ||
        (hasZ && !runner.SetNumber(z.symbol, z.subscript, p.z / unit)))
        return VelmacroRunner::kResultStop;
    return VelmacroRunner::kResultNext;
}

// Turns the entity number of a program, counted from 1, into the document's index from 0: in a
// drawing of 5 entities, 5 becomes 4 and 6 is refused. On failure the error is already raised and
// index is not written, so callers just return the stop result.
bool CDocMacroServices::EntityNumber(VelmacroRunner& runner, double value, std::int32_t& index)
{
    std::int32_t n = 0;
    if (!FitsInteger(value, n) || n < 1 || n > m_doc.GetEntityCount()) {
        runner.RaiseProgramError(kErrEntityRange);
        return false;
    }
    index = n - 1;
    return true;
}

int CDocMacroServices::Entity(VelmacroRunner& runner, const std::string& args)
{
    double n = 0.0;
    std::string text;
    if (runner.EvaluateExpression(args, n, text, VelmacroRunner::kModeEvaluate) !=
        VelmacroRunner::kStatusNumber)
        return VelmacroRunner::kResultStop;
    std::int32_t index = 0;
    if (!EntityNumber(runner, n, index))
        return VelmacroRunner::kResultStop;
    // Keeps the record in m_entity. GetAttr and PutAttr fetch a record of their own and do not
    // touch this one.
    m_doc.GetEntity(index, m_entity);
    return VelmacroRunner::kResultNext;
}

int CDocMacroServices::GetAttr(VelmacroRunner& runner, const std::string& args)
{
    if (!EvaluateList(runner, args, VelmacroRunner::kModeReference))
        return VelmacroRunner::kResultStop;
    const std::vector<CMacroOperand> operands = runner.Operands();
    if (operands.empty())
        return Stop(runner, kErrInvalidSyntax);
    double n = operands[0].number;
    // Reference mode leaves a variable as a name, so an entity number given as a variable has to
    // be looked up here, while a literal number is used directly.
    if (operands[0].kind == kTokNumericName) {
        if (!runner.GetNumber(operands[0].symbol,
                              operands[0].hasSubscript ? operands[0].subscript : 0, n))
            return VelmacroRunner::kResultStop;
    } else if (operands[0].kind != kTokNumber) {
        return Stop(runner, kErrInvalidSyntax);
    }
    std::int32_t index = 0;
    if (!EntityNumber(runner, n, index))
        return VelmacroRunner::kResultStop;
    EntityRecord record;
    m_doc.GetEntity(index, record);
    // Values in the order in which the variables receive them. The color is split from its lowest
    // byte: 0x020080ff gives 255, 128 and 0 as the fifth, sixth and seventh value.
    const double values[8] = {double(record.type),
                              double(record.state),
                              double(record.layer),
                              double(record.group),
                              double(record.color & 0xff),
                              double((record.color >> 8) & 0xff),
                              double((record.color >> 16) & 0xff),
                              double((record.color >> 16) & 0xff)};
    // Fewer variables than values is fine, and names after the eighth value are ignored. Variables
    // set before a faulty argument keep their new values.
    for (std::size_t i = 1; i < operands.size() && i <= 8; ++i) {
        if (operands[i].kind != kTokNumericName)
            return Stop(runner, kErrInvalidSyntax);
        if (!runner.SetNumber(operands[i].symbol,
                              operands[i].hasSubscript ? operands[i].subscript : 0,
                              values[i - 1]))
            return VelmacroRunner::kResultStop;
    }
    return VelmacroRunner::kResultNext;
}

// Changes fields of one entity by position. The record is read, altered and written back as a
// whole, so fields that are not given keep their contents, and so does a field whose value does
// not fit its type.
int CDocMacroServices::PutAttr(VelmacroRunner& runner, const std::string& args)
{
    if (!EvaluateList(runner, args, VelmacroRunner::kModeList))
        return VelmacroRunner::kResultStop;
    const std::vector<CMacroOperand> operands = runner.Operands();
    if (operands.empty())
        return Stop(runner, kErrInvalidSyntax);
    for (const CMacroOperand& o : operands)
        if (!IsNumberOperand(o))
            return Stop(runner, kErrInvalidSyntax);
    std::int32_t index = 0;
    if (!EntityNumber(runner, operands[0].number, index))
        return VelmacroRunner::kResultStop;
    EntityRecord record;
    m_doc.GetEntity(index, record);
    // -1 means that the statement gave no usable mark value, which later leaves both the state and
    // the marked list alone.
    int mark = -1;
    for (std::size_t i = 1; i < operands.size() && i <= 7; ++i) {
        const double v = operands[i].number;
        std::uint8_t byte = 0;
        std::uint16_t word = 0;
        switch (i) {
        case 1:
            if (FitsInteger(v, word))
                record.type = word;
            break;
        case 2:
            if (std::isfinite(v))
                mark = v != 0.0 ? 1 : 0;
            break;
        case 3:
            if (FitsInteger(v, byte))
                record.layer = byte;
            break;
        case 4:
            if (FitsInteger(v, word))
                record.group = word;
            break;
        default:
            if (FitsInteger(v, byte)) {
                // Values 5 to 7 replace one color byte each. For value 6 the shift is 8: with 128
                // and a color of 0x020000ff, the second byte is cleared, 0x8000 put in and the top
                // byte set to 0x02, giving 0x020080ff.
                const int shift = int(i - 5) * 8;
                record.color = (record.color & ~(0xffu << shift) & 0x00ffffffu) |
                               (std::uint32_t(byte) << shift) | 0x02000000u;
            }
            break;
        }
    }
    // The state is written only if its lowest bit disagrees with the request, because the
    // assignment replaces all the other bits too. Marking an entity that is already marked keeps
    // them.
    if (mark == 1 && (record.state & 1) == 0)
        record.state = 1;
    else if (mark == 0 && (record.state & 1) != 0)
        record.state = 0;
    // The record is stored before the marked list is updated, so the document already holds the
    // new state when the list changes.
    m_doc.PutEntity(index, record);
    if (mark >= 0)
        m_doc.UpdateMarkedList(index, mark);
    return VelmacroRunner::kResultNext;
}

int CDocMacroServices::Layer(VelmacroRunner& runner, const std::string& args)
{
    std::size_t length = 0;
    int layer = 0;
    if (!runner.EvaluateIndexArgument(args, 0, length, layer))
        return VelmacroRunner::kResultStop;
    if (layer < 0 || layer > 255)
        return Stop(runner, kErrLayerSubscript);
    // length is how much of args the index took, so the rest should begin with the equals sign.
    // The min keeps substr from throwing if length exceeds the text.
    std::string rest = Trim(std::string_view(args).substr(std::min(length, args.size())));
    if (rest.empty() || rest[0] != '=')
        return Stop(runner, kErrInvalidSyntax);
    double x = 0.0;
    std::string text;
    if (runner.EvaluateExpression(rest.substr(1), x, text, VelmacroRunner::kModeEvaluate) !=
        VelmacroRunner::kStatusNumber)
        return VelmacroRunner::kResultStop;
    // Only the bits 2 and 4 are changed: 0 clears both, 2 sets the first and clears the second, 6
    // sets both. With flags 5, the value 2 gives (5 | 2) & ~4 = 3. The value 14 is accepted and
    // leaves the flags as they are.
    unsigned flags = m_doc.GetLayerFlags(layer);
    if (x == 0.0)
        flags &= ~6u;
    else if (x == 2.0)
        flags = (flags | 2u) & ~4u;
    else if (x == 6.0)
        flags |= 6u;
    else if (x != 14.0)
        return Stop(runner, kErrLayerValue);
    m_doc.SetLayerFlags(layer, std::uint8_t(flags));
    return VelmacroRunner::kResultNext;
}

int CDocMacroServices::SysAssign(VelmacroRunner& runner, const std::string& args, bool text)
{
    std::size_t length = 0;
    int number = 0;
    if (!runner.EvaluateIndexArgument(args, 0, length, number))
        return VelmacroRunner::kResultStop;
    std::string rest = Trim(std::string_view(args).substr(std::min(length, args.size())));
    if (rest.empty() || rest[0] != '=')
        return Stop(runner, kErrInvalidSyntax);
    double value = 0.0;
    std::string result;
    const int status =
        runner.EvaluateExpression(rest.substr(1), value, result, VelmacroRunner::kModeEvaluate);
    if (status == VelmacroRunner::kStatusError)
        return VelmacroRunner::kResultStop;
    // The two forms do not convert: the text form takes only a string and the other only a number.
    // This is stricter than AssignValue, which accepts either.
    if (text) {
        if (status != VelmacroRunner::kStatusString)
            return Stop(runner, kErrMismatch);
        SetSysString(runner, number, result);
    } else {
        if (status != VelmacroRunner::kStatusNumber)
            return Stop(runner, kErrMismatch);
        SetSysValue(runner, number, value);
    }
    return VelmacroRunner::kResultNext;
}

int CDocMacroServices::AnyKey(VelmacroRunner& runner, std::string args)
{
    if (CMainFrame* frame = GetMainFrame())
        (void)frame;
    // Waits before the argument is looked at, so the key is used up even if the variable then
    // turns out to be invalid.
    const int key = GetProgramWindowPort().WaitForKey();
    if (Trim(args).empty())
        return VelmacroRunner::kResultNext;
    VelmacroRunner::VariableReference v;
    if (!runner.ParseVariableReference(args, v))
        return VelmacroRunner::kResultStop;
    // The same key gives a one-character text or its code: key 65 stores A in a string variable
    // and 65 in a numeric one.
    const bool ok = v.isString ? runner.SetText(v.symbol, v.subscript, std::string(1, char(key)))
                               : runner.SetNumber(v.symbol, v.subscript, double(key));
    return ok ? VelmacroRunner::kResultNext : VelmacroRunner::kResultStop;
}

// Can be called at any time, as the flag makes a second call do nothing. WCLOSE, a new WINDOW,
// command lines and the end of a run all go through here.
void CDocMacroServices::CloseTextWindow()
{
    if (m_textWindow)
        GetProgramWindowPort().DestroyTextWindow();
    m_textWindow = false;
}

int CDocMacroServices::TextWindowStatement(VelmacroRunner& runner, int code,
                                           const std::string& args)
{
    if (code == kStmtWClose) {
        CloseTextWindow();
        return VelmacroRunner::kResultNext;
    }
    // CLS without an open window is accepted and has no effect.
    if (code == kStmtCls) {
        if (m_textWindow)
            GetProgramWindowPort().ClearTextWindow();
        return VelmacroRunner::kResultNext;
    }
    // TAB and COLOR need one value, WINDOW and LOCATE two. More values are allowed, but all must
    // be numbers and only the first two are used.
    const std::size_t wanted = code == kStmtTab ? 1 : code == kStmtColor ? 1 : 2;
    if (Trim(args).empty())
        return Stop(runner, kErrInvalidSyntax);
    if (!EvaluateList(runner, args, VelmacroRunner::kModeList))
        return VelmacroRunner::kResultStop;
    const std::vector<CMacroOperand> values = runner.Operands();
    if (values.size() < wanted)
        return Stop(runner, kErrInvalidSyntax);
    for (const CMacroOperand& v : values)
        if (!IsNumberOperand(v))
            return Stop(runner, kErrInvalidSyntax);
    int a = 0, b = 0;
    const bool aFits = FitsInteger(values[0].number, a);
    const bool bFits = values.size() > 1 && FitsInteger(values[1].number, b);
    switch (code) {
    case kStmtWindow:
        // The old window goes before the new size is checked, so a refused size leaves the program
        // without a window and PRINT falls back to the status line.
        CloseTextWindow();
        if (!aFits || !bFits || a < 1 || b < 1 || a > 200 || b > 400)
            return Stop(runner, kErrInvalidSyntax);
        m_column = 1;
        m_row = 1;
        GetProgramWindowPort().CreateTextWindow(a, b);
        m_textWindow = true;
        break;
    case kStmtLocate:
        // LOCATE takes the row first and the column second. If either does not fit an int, neither
        // is changed.
        if (aFits && bFits)
            m_row = a, m_column = b;
        break;
    case kStmtTab:
        if (aFits)
            m_column = a;
        break;
    case kStmtColor:
        // The remainder keeps the sign of the number, so -1 % 16 is -1 and the colour stays as it
        // was, while 17 selects entry 1. The background is optional and is checked separately.
        if (aFits && a % 16 >= 0)
            m_foreground = kTextColours[a % 16];
        if (bFits && b % 16 >= 0)
            m_background = kTextColours[b % 16];
        break;
    default: break;
    }
    return VelmacroRunner::kResultNext;
}

// ---- command and parameter lines ----

int CDocMacroServices::RunCommandLine(VelmacroRunner& runner, std::string& line)
{
    // The text window is closed before a command of the application runs, even if the command then
    // turns out to be unknown.
    CloseTextWindow();
    // Skips the first character of the line. The line must not be empty, as substr(1) would throw.
    std::string text = line.substr(1);
    SubstituteBracketExpressions(text, runner, true);
    text = Trim(text);
    // Substitution puts string results in quotes, so a line made up of [A$] alone arrives as
    // "LINE" when A$ holds LINE. One enclosing pair is removed to get the bare command name, and
    // the second trim handles blanks inside the quotes.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    text = Trim(text);
    return runner.RunNamedCommand(text.c_str(), 0);
}

int CDocMacroServices::RunParameterLine(VelmacroRunner& runner, std::string& line)
{
    std::string text = line.substr(1);
    // The first blank separates keyword and value. Without one, substr with npos takes the whole
    // text as the keyword and the value stays empty.
    const std::size_t blank = text.find(' ');
    const std::string keyword = text.substr(0, blank);
    std::string value = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    const std::uint16_t id = runner.CommandNames().FindCommandName(keyword);
    // An unknown keyword is reported with 0 before the value is evaluated, so its bracket
    // expressions have no effect.
    if (id == 0)
        return 0;
    SubstituteBracketExpressions(value, runner, true);
    const std::size_t quote = value.find('"');
    // Quotes are removed only if the value begins with one, leading blanks aside. The first quote
    // and the next one go and the text behind them stays: "ab" c becomes ab c. A quote further
    // inside is left alone.
    if (quote != std::string::npos && Trim(value.substr(0, quote)).empty()) {
        value.erase(0, quote + 1);
        const std::size_t next = value.find('"');
        if (next != std::string::npos)
            value.erase(next, 1);
    }
    CTarvApp& app = GetTarvApp();
    // The point keyword and the snap keywords 41038 to 41045 are queued as points, the others as
    // parameters. Both calls receive the id with the substituted text.
    if (id == kPointKeyword || (id >= kFirstSnapKeyword && id <= kLastSnapKeyword))
        app.AddMacroPoint(id, value);
    else
        app.AddMacroParameter(id, value);
    return 1;
}

// A text window does not outlive the run that opened it, even when the program has no WCLOSE.
void CDocMacroServices::EndRun(VelmacroRunner& runner)
{
    (void)runner;
    CloseTextWindow();
}
