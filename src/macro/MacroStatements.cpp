// Statement dispatch, assignment and control flow (IF, FOR, DO, EXIT, GOTO, GOSUB, RETURN,
// ON ERROR, RESUME, END, STOP, CLEAR, DIM, CHAIN, RUN).
#include <algorithm>

#include "macro/CountedString.h"
#include "macro/MacroErrors.h"
#include "macro/ProgramLauncher.h"
#include "macro/VelmacroRunner.h"
#include "platform/Paths.h"

namespace {

// Runs one macro statement at a time: a line is classified by its first character or its keyword
// and handed to the routine for that statement. CurrentLine already points at the line after the
// running one, so control flow works by writing a new index into it, and CurrentLine - 1 is the
// statement's own line. Open IF, FOR, DO and GOSUB levels live on stacks that hold line indexes,
// and each jump has to leave those stacks fitting the place it lands on. Errors are raised first
// and then reported to the caller as a stop result.
constexpr std::size_t kMaxLabelLength = 7;

// Digits, $ and _ count as part of a name, so a keyword that touches one of them is not taken for
// a keyword.
bool IsNameByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '$' || c == '_';
}

// The first occurrence of word outside quotes with no name character on either side.
std::size_t FindWord(std::string_view text, std::string_view word, std::size_t from = 0)
{
    // The scan starts at 0 even when from is larger, because the quote state at from depends on
    // the quotes before it. Looking for TO in "TOTAL TO 5" passes over TOTAL, where a letter
    // follows, and returns 6.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        if (quoted || i < from || text.compare(i, word.size(), word) != 0)
            continue;
        const bool leftFree = i == 0 || !IsNameByte(text[i - 1]);
        const std::size_t after = i + word.size();
        const bool rightFree = after >= text.size() || !IsNameByte(text[after]);
        if (leftFree && rightFree)
            return i;
    }
    return std::string_view::npos;
}

// Only spaces are cut, not tabs; a text of nothing but spaces gives an empty string.
std::string Trimmed(std::string_view text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && text[start] == ' ')
        ++start;
    while (end > start && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(start, end - start));
}

std::string WithoutBlanks(std::string_view text)
{
    std::string result;
    for (char c : text) {
        if (c != ' ')
            result += c;
    }
    return result;
}

// Label symbols carry a colon in their names, which keeps them apart from variables. LONGLABEL is
// cut to seven characters and becomes LONGLAB:, so labels that agree in the first seven characters
// are the same label.
std::string LabelOf(std::string_view text)
{
    std::string label(text.substr(0, kMaxLabelLength));
    label += ':';
    return label;
}

// The forward scans for ELSE, ENDIF, NEXT and LOOP pass over these lines, so that command text is
// never read as a keyword.
bool IsSectionLine(std::string_view line)
{
    return !line.empty() &&
           (line[0] == '>' || line[0] == '<' || line[0] == '{' || line[0] == '}');
}

// Whether a line is an IF with nothing after its THEN.
bool IsBlockIf(std::string_view line, int keywordLength)
{
    const std::size_t then = FindWord(line, "THEN", static_cast<std::size_t>(keywordLength));
    return then != std::string::npos && WithoutBlanks(line.substr(then + 4)).empty();
}

} // namespace

// Lets a caller raise the error and leave in one return statement.
int VelmacroRunner::RaiseAndStop(int code)
{
    RaiseProgramError(code);
    return kResultStop;
}

// Looking at the innermost level is enough: while a part is skipped no IF is executed, so no level
// can be pushed on top of it. Part 1 runs only with condition 1, part 2 only with condition 0.
bool VelmacroRunner::IsSkippingIfBlock() const
{
    if (IfStack.empty())
        return false;
    const IfLevel& level = IfStack.back();
    return (level.part == 1 && level.condition != 1) || (level.part == 2 && level.condition != 0);
}

// Also called by ExecuteIf for the statement after THEN, so a one-line IF runs its statement with
// the same CurrentLine as the line it stands on.
int VelmacroRunner::ExecuteStatement(const std::string& statement)
{
    const std::string line = statement.substr(0, kMaxLineLength);
    if (line.empty())
        return kResultNext;
    const char first = line[0];
    if ((first == '>' || first == '<') && IsSkippingIfBlock())
        return kResultNext;
    // A command line ends with kResultPosted instead of kResultNext when the handler accepts it,
    // so the caller can tell it from a finished statement.
    if (first == '>') {
        std::string text = line;
        if (m_handler == nullptr || m_handler->RunCommandLine(*this, text) == 0)
            return RaiseAndStop(kErrCommandFailed);
        return kResultPosted;
    }
    // A refused parameter line stops without raising an error here, unlike a refused command line.
    if (first == '<') {
        std::string text = line;
        return (m_handler != nullptr && m_handler->RunParameterLine(*this, text) != 0)
                   ? kResultNext
                   : kResultStop;
    }
    // Section brackets belong to the command line before them; the loop passes them by.
    if (first == '{' || first == '}')
        return kResultNext;
    int keywordLength = 0;
    const int code = LookupStatementKeyword(line, keywordLength);
    const int ownLine = CurrentLine - 1;
    // ELSE and ENDIF come before the skip test below because they are what ends a skipped part;
    // behind it, a false IF would skip to the end of the program.
    if (code == kStmtElse) {
        if (IfStack.empty())
            return RaiseAndStop(kErrElseWithoutIf);
        // The line must be the one ExecuteIf found for this level. The ELSE of a nested IF inside
        // a skipped part has another line and changes nothing.
        if (IfStack.back().elseLine == ownLine)
            IfStack.back().part = 2;
        return kResultNext;
    }
    if (code == kStmtEndIf) {
        if (IfStack.empty())
            return RaiseAndStop(kErrEndIfWithoutIf);
        // The same check keeps the ENDIF of a skipped nested IF from closing the outer level.
        if (IfStack.back().endifLine == ownLine)
            IfStack.pop_back();
        return kResultNext;
    }
    if (IsSkippingIfBlock())
        return kResultNext;
    switch (code) {
    case kStmtAssign: return ExecuteAssignment(line);
    case kStmtIf: return ExecuteIf(line, keywordLength);
    case kStmtFor: return ExecuteFor(line, keywordLength);
    case kStmtNext: return ExecuteNext();
    case kStmtDo: return ExecuteDo(line, keywordLength);
    case kStmtLoop: return ExecuteLoop();
    case kStmtExit: return ExecuteExit(line, keywordLength);
    case kStmtGoto: return ExecuteGoto(line, keywordLength, false);
    case kStmtGosub: return ExecuteGoto(line, keywordLength, true);
    case kStmtReturn: return ExecuteReturn();
    case kStmtOn: return ExecuteOnError(line, keywordLength);
    case kStmtResume: return ExecuteResume(line, keywordLength);
    case kStmtEnd:
    case kStmtStop:
        InError = 0;
        return kResultEnd;
    case kStmtClear:
        ClearVariables(true);
        return kResultNext;
    case kStmtChain: return ExecuteChainOrRun(line, keywordLength, false);
    case kStmtRun: return ExecuteChainOrRun(line, keywordLength, true);
    case kStmtDim: return ExecuteDim(line, keywordLength);
    // These have no effect when the run reaches them; they are listed so that they do not fall
    // through to the handler.
    case kStmtLabel:
    case kStmtStr:
    case kStmtPrecision:
    case kStmtGetSelect:
        return kResultNext;
    default:
        break;
    }
    // Every code not handled above belongs to the handler, which also gets the keyword length so
    // that it can find the arguments.
    if (m_handler == nullptr)
        return RaiseAndStop(kErrCommandFailed);
    std::string text = line;
    return m_handler->ExecuteStatementCode(*this, code, text, keywordLength);
}

// Splits the line at its assignment sign, resolves the left side to one variable, then evaluates
// the right side and converts it to the variable's kind.
int VelmacroRunner::ExecuteAssignment(const std::string& line)
{
    std::size_t equals = std::string::npos;
    int nesting = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        // Only an equals sign outside quotes and parentheses divides the line, so in A(B=1)=2 the
        // second one is taken.
        if (c == '(')
            ++nesting;
        else if (c == ')')
            --nesting;
        else if (c == '=' && nesting <= 0) {
            equals = i;
            break;
        }
    }
    if (equals == std::string::npos)
        return RaiseAndStop(kErrInvalidSyntax);
    double number = 0.0;
    std::string text;
    if (EvaluateExpression(std::string_view(line).substr(0, equals), number, text,
                           kModeReference) == kStatusError)
        return kResultStop;
    // The left side must be one plain variable; an expression such as A+B does not qualify as a
    // target.
    if (m_operands.size() != 1 || (m_operands[0].kind != kTokNumericName &&
                                   m_operands[0].kind != kTokStringName))
        return RaiseAndStop(kErrBadVariable);
    // A copy, because evaluating the right side may change m_operands.
    const CMacroOperand target = m_operands[0];
    const int subscript = target.hasSubscript ? target.subscript : 0;
    const std::string_view right = std::string_view(line).substr(equals + 1);
    const int status = EvaluateExpression(right, number, text, kModeEvaluate);
    if (status == kStatusError)
        return kResultStop;
    if (target.kind == kTokStringName) {
        // A number given to a text variable is written with the current Precision.
        if (status == kStatusNumber)
            text = FormatFixed(number, Precision);
        return SetText(target.symbol, subscript, std::string_view(text).substr(0, kMaxCountedLength))
                   ? kResultNext
                   : kResultStop;
    }
    if (status == kStatusString) {
        // A text is read once more as an expression.
        const std::string again = text;
        // A text holding 12 thus gives the number 12, while one that yields a text again is a
        // syntax error. The input is a copy because text also receives the output of this call.
        const int second = EvaluateExpression(again, number, text, kModeEvaluate);
        if (second == kStatusError)
            return kResultStop;
        if (second != kStatusNumber)
            return RaiseAndStop(kErrSyntax);
    } else if (status != kStatusNumber) {
        return RaiseAndStop(kErrSyntax);
    }
    return SetNumber(target.symbol, subscript, number) ? kResultNext : kResultStop;
}

// A statement after THEN is run at once and leaves no level behind. With nothing after THEN, the
// matching ELSE and ENDIF are located now and kept in an IfLevel, and the lines between are run or
// skipped by ExecuteStatement.
int VelmacroRunner::ExecuteIf(const std::string& line, int argumentStart)
{
    const std::size_t then = FindWord(line, "THEN", static_cast<std::size_t>(argumentStart));
    if (then == std::string::npos)
        return RaiseAndStop(kErrIfSyntax);
    double value = 0.0;
    std::string text;
    const std::string_view condition =
        std::string_view(line).substr(argumentStart, then - static_cast<std::size_t>(argumentStart));
    const int status = EvaluateExpression(condition, value, text, kModeEvaluate);
    if (status == kStatusError)
        return kResultStop;
    if (status != kStatusNumber)
        return RaiseAndStop(kErrIfSyntax);
    // Only exactly 1 is true here, so a value of 2 takes the ELSE part; DO WHILE in contrast
    // accepts any value other than 0.
    const int isTrue = value == 1.0 ? 1 : 0;
    const std::string rest = Trimmed(std::string_view(line).substr(then + 4));
    if (!rest.empty())
        return isTrue != 0 ? ExecuteStatement(rest) : kResultNext;

    // Block IF: find its ELSE and ENDIF.
    if (static_cast<int>(IfStack.size()) >= kMaxDepth)
        return RaiseAndStop(kErrTooComplex);
    int nesting = 1;
    int elseLine = -1;
    int endifLine = -1;
    for (int k = CurrentLine; k < LineCount() && endifLine < 0; ++k) {
        const std::string_view candidate = m_lines[k];
        if (IsSectionLine(candidate))
            continue;
        int length = 0;
        const int code = LookupStatementKeyword(candidate, length);
        // A one-line IF has no ENDIF, so counting it would leave the nesting one too high.
        if (code == kStmtIf && IsBlockIf(candidate, length)) {
            ++nesting;
        } else if (code == kStmtElse && nesting == 1) {
            if (elseLine < 0)
                elseLine = k;
        } else if (code == kStmtEndIf && --nesting == 0) {
            endifLine = k;
        }
    }
    if (endifLine < 0)
        return RaiseAndStop(kErrNoEndIf);
    IfLevel level;
    level.ifLine = CurrentLine - 1;
    level.endifLine = endifLine;
    // Without an ELSE the ENDIF line stands in; no ELSE statement can match it, so part stays 1
    // until the level is removed.
    level.elseLine = elseLine >= 0 ? elseLine : endifLine;
    level.part = 1;
    level.condition = isTrue;
    IfStack.push_back(level);
    return kResultNext;
}

// Returns the closing line for a loop that is already open, or -1. The count starts at 1 for that
// loop, so from must lie behind its opening line, at the loop's start or anywhere further inside.
int VelmacroRunner::FindMatchingLine(int from, int openCode, int closeCode) const
{
    int nesting = 1;
    for (int k = from; k < LineCount(); ++k) {
        if (IsSectionLine(m_lines[k]))
            continue;
        int length = 0;
        const int code = LookupStatementKeyword(m_lines[k], length);
        if (code == openCode)
            ++nesting;
        else if (code == closeCode && --nesting == 0)
            return k;
    }
    return -1;
}

// Cuts the arguments at TO and STEP, stores the start value and then either opens a level or jumps
// behind the matching NEXT. A missing STEP means 1.
int VelmacroRunner::ExecuteFor(const std::string& line, int argumentStart)
{
    if (static_cast<int>(ForStack.size()) >= kMaxDepth)
        return RaiseAndStop(kErrNestedTooDeeply);
    std::string args = line.substr(argumentStart);
    VariableReference variable;
    if (!ParseVariableReference(args, variable))
        return kResultStop;
    // ParseVariableReference has taken the variable off the front of args, so the equals sign must
    // come next.
    args = Trimmed(args);
    if (variable.isString || args.empty() || args[0] != '=')
        return RaiseAndStop(kErrForSyntax);
    args.erase(0, 1);
    const std::size_t to = FindWord(args, "TO");
    if (to == std::string::npos)
        return RaiseAndStop(kErrForSyntax);
    const std::string startText = args.substr(0, to);
    const std::string rest = args.substr(to + 2);
    const std::size_t step = FindWord(rest, "STEP");
    // When STEP is missing, step is npos and the whole rest is the limit.
    const std::string limitText = rest.substr(0, step);
    double start = 0.0;
    double limit = 0.0;
    double stepValue = 1.0;
    std::string text;
    auto evaluateNumber = [&](const std::string& expression, double& value) {
        const int status = EvaluateExpression(expression, value, text, kModeEvaluate);
        if (status == kStatusNumber)
            return true;
        if (status != kStatusError)
            RaiseProgramError(kErrForSyntax);
        return false;
    };
    // The variable is set before the limit is evaluated, so a limit that uses it sees the new
    // value: FOR I = 3 TO I+2 has the limit 5.
    if (!evaluateNumber(startText, start) || !SetNumber(variable.symbol, variable.subscript, start))
        return kResultStop;
    if (!evaluateNumber(limitText, limit))
        return kResultStop;
    if (step != std::string::npos && !evaluateNumber(rest.substr(step + 4), stepValue))
        return kResultStop;
    // A range that is already passed runs no body at all, and the variable keeps its start value.
    // A step of 0 meets neither test, so the loop is entered whatever the limit is.
    if ((stepValue > 0.0 && limit < start) || (stepValue < 0.0 && limit > start)) {
        const int next = FindMatchingLine(CurrentLine, kStmtFor, kStmtNext);
        if (next < 0)
            return RaiseAndStop(kErrNoNext);
        CurrentLine = next + 1;
        return kResultNext;
    }
    // CurrentLine is the first body line. NEXT returns there and not to the FOR, which would set
    // the start value again.
    ForStack.push_back({variable.symbol, variable.subscript, CurrentLine, limit, stepValue});
    return kResultNext;
}

int VelmacroRunner::ExecuteNext()
{
    if (ForStack.empty())
        return kResultNext;
    const ForLevel level = ForStack.back();
    double value = 0.0;
    if (!GetNumber(level.symbol, level.subscript, value))
        return kResultStop;
    value += level.step;
    if (!SetNumber(level.symbol, level.subscript, value))
        return kResultStop;
    if ((level.step > 0.0 && value > level.limit) || (level.step < 0.0 && value < level.limit))
        ForStack.pop_back();
    else
        CurrentLine = level.loopLine;
    return kResultNext;
}

// The condition is tested each time the DO line is run, and LOOP comes back to that line.
int VelmacroRunner::ExecuteDo(const std::string& line, int argumentStart)
{
    if (static_cast<int>(DoStack.size()) >= kMaxDepth)
        return RaiseAndStop(kErrNestedTooDeeply);
    const std::string args = Trimmed(std::string_view(line).substr(argumentStart));
    if (args.compare(0, 5, "WHILE") != 0)
        return RaiseAndStop(kErrDoSyntax);
    double value = 0.0;
    std::string text;
    const int status = EvaluateExpression(std::string_view(args).substr(5), value, text,
                                          kModeEvaluate);
    if (status == kStatusError)
        return kResultStop;
    if (status != kStatusNumber)
        return RaiseAndStop(kErrIfSyntax);
    if (value != 0.0) {
        // The DO line itself is kept, unlike FOR, which keeps the line after it.
        DoStack.push_back(CurrentLine - 1);
        return kResultNext;
    }
    // A false condition leaves no level, since LOOP has already removed the one from the previous
    // pass.
    const int loop = FindMatchingLine(CurrentLine, kStmtDo, kStmtLoop);
    if (loop < 0)
        return RaiseAndStop(kErrNoLoop);
    CurrentLine = loop + 1;
    return kResultNext;
}

// The level is removed before going back because the DO pushes it again when its condition holds;
// otherwise each pass would add one until kMaxDepth.
int VelmacroRunner::ExecuteLoop()
{
    if (DoStack.empty())
        return kResultNext;
    CurrentLine = DoStack.back();
    DoStack.pop_back();
    return kResultNext;
}

// Closes the innermost loop of the named kind and continues behind its NEXT or LOOP. The closing
// line is searched before any stack is changed, so a missing one leaves the levels as they were.
int VelmacroRunner::ExecuteExit(const std::string& line, int argumentStart)
{
    const std::string kind = WithoutBlanks(std::string_view(line).substr(argumentStart));
    const bool exitFor = kind == "FOR";
    if (!exitFor && kind != "DO")
        return RaiseAndStop(kErrExitOutsideLoop);
    if (exitFor ? ForStack.empty() : DoStack.empty())
        return RaiseAndStop(kErrExitOutsideLoop);
    const int end = exitFor ? FindMatchingLine(CurrentLine, kStmtFor, kStmtNext)
                            : FindMatchingLine(CurrentLine, kStmtDo, kStmtLoop);
    if (end < 0)
        return RaiseAndStop(kErrNoLoopOrNext);
    // Loops of the other kind that lie inside the one left are left too.
    if (exitFor) {
        const int forLine = ForStack.back().loopLine - 1;
        ForStack.pop_back();
        std::erase_if(DoStack, [&](int doLine) { return doLine > forLine && doLine < end; });
    } else {
        const int doLine = DoStack.back();
        DoStack.pop_back();
        std::erase_if(ForStack, [&](const ForLevel& f) {
            return f.loopLine - 1 > doLine && f.loopLine - 1 < end;
        });
    }
    // An EXIT often stands inside an IF block of the loop, whose ENDIF is then never reached, so
    // its level must go here.
    JumpRemovingIfLevels(end + 1);
    return kResultNext;
}

// A label's line index is stored as the number of its symbol. A negative value marks a label
// without a line and gives -1, as an unknown label does; a value past the end is held to
// LineCount().
int VelmacroRunner::FindLabelLine(std::string_view label) const
{
    const int symbol = Storage.FindSymbol(label);
    if (symbol == 0 || !Storage.IsLabelSymbol(symbol))
        return -1;
    double value = 0.0;
    Storage.GetNumericElement(symbol, 0, value);
    if (!(value >= 0.0))
        return -1;
    return static_cast<int>(std::min<double>(value, LineCount()));
}

// Goes to target and drops the IF levels being left, from the innermost outwards. CurrentLine must
// still be the one of the jumping statement, because its own line is derived from it.
void VelmacroRunner::JumpRemovingIfLevels(int target)
{
    const int ownLine = CurrentLine - 1;
    while (!IfStack.empty()) {
        const IfLevel& level = IfStack.back();
        // With IF on 10 and ENDIF on 20, a jump from 12 to 15 or 20 keeps the level, while 21 or
        // 10 removes it. A level that does not hold the jumping line belongs to the caller of a
        // subroutine and stays for the RETURN.
        const bool holdsOwn = ownLine >= level.ifLine && ownLine <= level.endifLine;
        // The IF line itself is outside: running the IF again opens a level of its own.
        const bool holdsTarget = target > level.ifLine && target <= level.endifLine;
        if (!holdsOwn || holdsTarget)
            break;
        IfStack.pop_back();
    }
    CurrentLine = target;
}

// Blanks are removed from the label, so MY LAB and MYLAB name the same one.
int VelmacroRunner::ExecuteGoto(const std::string& line, int argumentStart, bool gosub)
{
    const std::string label = LabelOf(WithoutBlanks(std::string_view(line).substr(argumentStart)));
    const int target = FindLabelLine(label);
    if (target < 0)
        return RaiseAndStop(kErrLabelNotFound);
    if (gosub) {
        if (static_cast<int>(GosubStack.size()) >= kMaxDepth)
            return RaiseAndStop(kErrGosubTooDeep);
        // The line after the GOSUB is the return place. The IF levels are left alone because
        // RETURN comes back into the same block.
        GosubStack.push_back(CurrentLine);
        CurrentLine = target;
        return kResultNext;
    }
    JumpRemovingIfLevels(target);
    return kResultNext;
}

int VelmacroRunner::ExecuteReturn()
{
    if (GosubStack.empty())
        return RaiseAndStop(kErrReturnWithoutGosub);
    const int target = GosubStack.back();
    GosubStack.pop_back();
    // Removes the IF levels opened around the RETURN inside the subroutine; those around the GOSUB
    // stay, as they do not hold the RETURN line.
    JumpRemovingIfLevels(target);
    return kResultNext;
}

int VelmacroRunner::ExecuteOnError(const std::string& line, int argumentStart)
{
    // Cleared first, so a malformed statement or an unknown label leaves no handler set; the
    // unknown label raises no error.
    OnErrorLine = 0;
    std::string rest = Trimmed(std::string_view(line).substr(argumentStart));
    if (rest.compare(0, 6, "ERROR ") != 0)
        return RaiseAndStop(kErrInvalidSyntax);
    rest = Trimmed(std::string_view(rest).substr(6));
    if (rest.compare(0, 5, "GOTO ") != 0)
        return RaiseAndStop(kErrInvalidSyntax);
    const int target = FindLabelLine(LabelOf(Trimmed(std::string_view(rest).substr(5))));
    if (target >= 0)
        OnErrorLine = target;
    return kResultNext;
}

// Ends the error state and continues at the label, or at ErrorLine when no label is given or the
// given one is not found.
int VelmacroRunner::ExecuteResume(const std::string& line, int argumentStart)
{
    InError = 0;
    ErrorCode = 0;
    const std::string name = WithoutBlanks(std::string_view(line).substr(argumentStart));
    if (!name.empty()) {
        const int target = FindLabelLine(LabelOf(name));
        if (target >= 0) {
            JumpRemovingIfLevels(target);
            return kResultNext;
        }
    }
    CurrentLine = ErrorLine;
    return kResultNext;
}

// The evaluator does the dimensioning itself in kModeDimension; the value and text it returns are
// not used.
int VelmacroRunner::ExecuteDim(const std::string& line, int argumentStart)
{
    double value = 0.0;
    std::string text;
    if (EvaluateExpression(std::string_view(line).substr(argumentStart), value, text,
                           kModeDimension) == kStatusError)
        return kResultStop;
    return kResultNext;
}

// Either starts a process and lets the macro continue, or replaces the running program. RUN starts
// with cleared variables and a reset interpreter, CHAIN keeps the variables for the next program.
int VelmacroRunner::ExecuteChainOrRun(const std::string& line, int argumentStart, bool run)
{
    double value = 0.0;
    std::string name;
    const int status =
        EvaluateExpression(std::string_view(line).substr(argumentStart), value, name, kModeEvaluate);
    if (status == kStatusError)
        return kResultStop;
    if (status != kStatusString ||
        (m_tokens.kinds[1] != kTokString && m_tokens.kinds[1] != kTokStringName))
        return RaiseAndStop(kErrBadFileName);

    // The program name is the first word; COM and EXE names start a process.
    const std::string programName = Trimmed(name).substr(0, Trimmed(name).find(' '));
    const std::string programDirectory(DirectoryPart(m_programPath));
    // For EDIT.EXE NOTES.TXT the test sees only EDIT.EXE, while the launcher gets the whole text
    // with its arguments.
    if (IsProgramExtension(programName)) {
        if (m_launcher == nullptr || !m_launcher->StartProgram(Trimmed(name), programDirectory))
            return RaiseAndStop(kErrProgramNotOpened);
        return kResultNext;
    }

    // File names keep their spelling; a name differing only in case is found too, in the
    // current directory and then beside the running program.
    auto findFile = [&](const std::string& candidate) -> std::optional<std::string> {
        if (auto found = FindFileIgnoringCase(candidate))
            return found;
        if (!programDirectory.empty() && !candidate.empty() && candidate[0] != '/')
            return FindFileIgnoringCase(programDirectory + candidate);
        return std::nullopt;
    };
    std::string path = Trimmed(name);
    std::optional<std::string> found;
    // Only the file name is checked, so a dot in a directory does not count. PART is looked for as
    // PART.VMC and then as PART.VMX.
    if (FileNamePart(path).find('.') == std::string_view::npos) {
        path += ".VMC";
        found = findFile(path);
        if (!found) {
            path.back() = 'X';
            found = findFile(path);
        }
        if (!found)
            return RaiseAndStop(kErrProgramNotOpened);
    } else {
        found = findFile(path);
        // A name with an extension that was not found is passed on as it is, and the failure then
        // comes from LoadProgram, after the resets below. A name without one has failed above with
        // the old state intact.
        if (!found)
            found = path;
    }
    // Checked before anything is reset, so that the error is raised with the running program's
    // variables still in place.
    int openFiles = 0;
    for (int slot = 1; slot <= kFileSlots; ++slot)
        openFiles += Files[slot].mode != 0 ? 1 : 0;
    if (openFiles == kFileSlots)
        return RaiseAndStop(kErrTooManyFiles);
    if (run) {
        ClearVariables(false);
        ResetInterpreter();
    } else {
        // The handler's line belonged to the old program.
        OnErrorLine = 0;
        InError = 0;
    }
    // Line indexes of the old program's labels would point to wrong lines in the new one.
    ResetLabels();
    if (LoadProgram(*found) == 0)
        return RaiseAndStop(kErrProgramNotOpened);
    // An abort during loading stops the run without raising an error.
    if (AbortFlag != 0)
        return kResultStop;
    return kResultNext;
}
