// The expression scanner, the operator-precedence evaluator and the built-in functions.
#include <cmath>
#include <cstring>
#include <limits>

#include "macro/CountedString.h"
#include "macro/MacroErrors.h"
#include "macro/NumericFunctions.h"
#include "macro/VelmacroRunner.h"
#include "platform/AsciiCase.h"
#include "platform/CNumbers.h"
#include "platform/Paths.h"

namespace {

// Turns the text of an expression into a value in two stages. The scanner cuts the text into
// tokens with a character state table; the evaluator then walks the tokens once, keeping operands
// and pending operators on two stacks. Operators are applied as priorities allow, functions and
// array elements when their parenthesis closes. The returned status tells whether the outcome is a
// number, a string, a list or an error, and has to be checked before the outputs are used. Tokens
// and stacks belong to the runner, so starting another evaluation discards those of the one
// before.
bool IsNumberKind(int kind)
{
    return kind == kTokNumber || kind == kTokFileNumber || kind == kTokNumericFunction ||
           kind == kTokStringFunction;
}

// Truncation towards zero into an int, saturating instead of overflowing.
int TruncToInt(double value)
{
    // NaN would fail both range tests below and reach the cast, whose result would then be
    // undefined.
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // The limits are tested on the double, because converting an out-of-range value to int is
    // undefined: 3e9 gives 2147483647.
    if (t >= 2147483647.0)
        return 2147483647;
    // The lowest int is written as a subtraction because 2147483648 doesn't fit an int literal.
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(t);
}

} // namespace

// Returns the number of tokens including the end token, -2 for text the state table refuses, or -3
// for too many tokens. Tokens are stored from index 1, so the arrays need one entry more than
// kMaxTokens.
int ScanExpression(std::string_view text, CMacroTokens& tokens)
{
    tokens.count = 0;
    std::size_t i = 0;
    std::size_t start = 0;
    int state = 1;
    for (;;) {
        const bool atEnd = i >= text.size();
        // The end of the text acts as a character class of its own, which lets the table finish
        // the last token and then produce the end token.
        const int charClass = atEnd ? kScanEnd : ScannerCharClass(static_cast<unsigned char>(text[i]));
        const int next = ScannerNextState(state, charClass);
        // A positive state means the token goes on, 0 means no token can be formed, and a negative
        // one is the finished token's kind with its sign changed.
        if (next > 0) {
            if (atEnd)
                return -2;
            state = next;
            ++i;
            // Going back to state 1 drops what has been read so far, so the token starts after it.
            if (next == 1)
                start = i;
            continue;
        }
        if (next == 0)
            return -2;
        int kind = -next;
        // Some kinds are recognised by the character that follows them. That character stays out
        // of the token and is scanned again as the start of the next one.
        const bool excludes = TokenExcludesLastChar(kind);
        std::size_t end = excludes ? i : i + 1;
        if (end > text.size())
            end = text.size();
        const std::string_view token = text.substr(start, end - start);
        if (tokens.count >= CMacroTokens::kMaxTokens)
            return -3;
        const int n = ++tokens.count;
        std::string& tokenText = tokens.texts[n];
        // The token arrays are reused between calls, so what an earlier expression left in this
        // entry has to be wiped.
        tokenText.clear();
        tokens.opChars[n] = 0;
        tokens.numbers[n] = 0.0;
        switch (kind) {
        case kTokNumericName:
        case kTokStringName: {
            for (char c : token)
                tokenText += UpperAscii(c);
            // Word operators become single operator characters, so the evaluator handles them like
            // the symbols. They are found before functions and variables, and no variable can take
            // their names.
            if (kind == kTokNumericName && (tokenText == "AND" || tokenText == "OR" ||
                                            tokenText == "NOT" || tokenText == "MOD")) {
                tokens.opChars[n] = tokenText == "AND" ? '&'
                                    : tokenText == "OR" ? '|'
                                    : tokenText == "NOT" ? kOpNot
                                                         : '%';
                kind = kTokWordOperator;
                break;
            }
            // Functions are looked up under the full name, before any cut, and win over variables.
            // The function's code travels in the number field.
            if (const int code = LookupFunctionName(tokenText); code != 0) {
                tokens.numbers[n] = code;
                kind = kind == kTokNumericName ? kTokNumericFunction : kTokStringFunction;
                break;
            }
            // Names that agree up to the maximum length therefore denote the same variable.
            if (tokenText.size() > static_cast<std::size_t>(CMacroStorage::kMaxNameLength)) {
                // A long string name keeps its "$" so that it stays a string name.
                if (kind == kTokStringName)
                    tokenText = tokenText.substr(0, CMacroStorage::kMaxNameLength - 1) + "$";
                else
                    tokenText.resize(CMacroStorage::kMaxNameLength);
            }
            break;
        }
        case kTokNumber:
            if (!token.empty() && token[0] == '#') {
                kind = kTokFileNumber;
                tokens.numbers[n] = ParseLeadingNumber(token.substr(1));
            } else {
                tokens.numbers[n] = ParseLeadingNumber(token);
            }
            break;
        case kTokString:
            // After the opening quote: a doubled quote is one quote, a single one closes.
            for (std::size_t k = 1; k < token.size(); ++k) {
                if (token[k] == '"') {
                    if (k + 1 < token.size() && token[k + 1] == '"') {
                        tokenText += '"';
                        ++k;
                        continue;
                    }
                    break;
                }
                tokenText += token[k];
            }
            if (tokenText.size() > kMaxCountedLength)
                tokenText.resize(kMaxCountedLength);
            break;
        // A pair that is none of these three becomes kOpBlank, which yields empty text for two
        // strings and 0 for two numbers.
        case kTokRelationPair:
            if (token == "<=")
                tokens.opChars[n] = 'L';
            else if (token == "<>")
                tokens.opChars[n] = 'N';
            else if (token == ">=")
                tokens.opChars[n] = 'G';
            else
                tokens.opChars[n] = kOpBlank;
            break;
        case kTokRelation:
        case kTokClose:
        case kTokOperator:
        case kTokOpen:
        case kTokComma:
            tokens.opChars[n] = token.empty() ? ' ' : token[0];
            break;
        default:
            break;
        }
        tokens.kinds[n] = kind;
        if (kind == kTokEnd)
            break;
        // Scanning resumes at the end of the token, which may be the character that has just been
        // looked at.
        i = end;
        start = i;
        state = 1;
    }
    return tokens.count;
}

// ---- evaluation ----

std::size_t VelmacroRunner::OperandFloor() const
{
    // Finds where the operands of the innermost parenthesis or argument begin. Anything below that
    // index belongs to an outer part of the expression and mustn't be used by an operator inside.
    for (std::size_t k = m_operators.size(); k > 0; --k) {
        const PendingOperator& p = m_operators[k - 1];
        if (p.op == '(' || p.op == ',')
            return p.operandBase;
    }
    return 0;
}

// Applies the top pending operator, which must be the one passed in, and takes it off the stack.
// The result replaces the left operand, or the single operand of a unary operator. On false an
// error has been raised and the stacks are not to be used further.
bool VelmacroRunner::ApplyOperator(char op)
{
    m_operators.pop_back();
    const std::size_t floor = OperandFloor();
    // The minimum keeps this unsigned subtraction from wrapping when fewer operands are left than
    // the floor.
    const std::size_t available = m_operands.size() - std::min(floor, m_operands.size());
    const bool unary = op == kOpUnaryMinus || op == kOpUnaryPlus || op == kOpNot;
    if (available < (unary ? 1u : 2u)) {
        RaiseProgramError(kErrMismatch);
        return false;
    }
    CMacroOperand& right = m_operands.back();
    if (unary) {
        if (!IsNumberKind(right.kind)) {
            RaiseProgramError(kErrMismatch);
            return false;
        }
        const double b = right.number;
        right.kind = kTokNumber;
        // NOT gives 1 for zero alone, whereas AND and OR count only positive values as true. So -1
        // is false to AND, and NOT -1 is 0 as well.
        right.number = op == kOpUnaryMinus ? -b : op == kOpUnaryPlus ? b : (b == 0.0 ? 1.0 : 0.0);
        return true;
    }
    CMacroOperand& left = m_operands[m_operands.size() - 2];
    if (IsNumberKind(left.kind) && IsNumberKind(right.kind)) {
        const double a = left.number;
        const double b = right.number;
        double r = 0.0;
        switch (op) {
        case '+': r = a + b; break;
        case '-': r = a - b; break;
        case '*': r = a * b; break;
        case '/':
            if (b == 0.0) {
                RaiseProgramError(kErrDivisionByZero);
                return false;
            }
            r = a / b;
            break;
        case '\\':
        case '%': {
            const int ia = TruncToInt16(a);
            const int ib = TruncToInt16(b);
            // The divisor is tested after truncation: 0.5 has become 0 by now and would otherwise
            // cause an integer division by zero.
            if (ib == 0) {
                RaiseProgramError(kErrDivisionByZero);
                return false;
            }
            r = op == '\\' ? static_cast<std::int16_t>(ia / ib) : ia % ib;
            break;
        }
        case '^':
            // A negative base is refused for whole exponents too, so (-2)^2 raises the error.
            if (a < 0.0) {
                RaiseProgramError(kErrNegativePower);
                return false;
            }
            r = std::pow(a, b);
            break;
        case '<': r = a < b; break;
        case '=': r = a == b; break;
        case '>': r = a > b; break;
        case 'L': r = a <= b; break;
        case 'N': r = a != b; break;
        case 'G': r = a >= b; break;
        case '&': r = (a > 0.0 && b > 0.0) ? 1.0 : 0.0; break;
        case '|': r = (a > 0.0 || b > 0.0) ? 1.0 : 0.0; break;
        default: r = 0.0; break;
        }
        left.kind = kTokNumber;
        left.number = r;
        m_operands.pop_back();
        return true;
    }
    if (left.kind == kTokString && right.kind == kTokString) {
        // One comparison serves the six relations: the result is negative, zero or positive, as
        // the left text sorts before, with or after the right one.
        const int order = CompareCountedStrings(left.text, right.text);
        double r = 0.0;
        switch (op) {
        case '+':
            AppendCountedString(left.text, right.text);
            m_operands.pop_back();
            return true;
        case kOpBlank:
            left.text.clear();
            m_operands.pop_back();
            return true;
        case '<': r = order < 0; break;
        case '=': r = order == 0; break;
        case '>': r = order > 0; break;
        case 'L': r = order <= 0; break;
        case 'N': r = order != 0; break;
        case 'G': r = order >= 0; break;
        // Other operators between two strings give the number 0 without an error.
        default: r = 0.0; break;
        }
        left.kind = kTokNumber;
        left.number = r;
        left.text.clear();
        m_operands.pop_back();
        return true;
    }
    // Reached when a number meets a string, or when an operand is still a name without a value.
    RaiseProgramError(kErrMismatch);
    return false;
}

// Expects the arguments from firstArgument to the top of the operand stack and the function's own
// operand just below them, so firstArgument is at least 1. The result takes the place of that
// operand.
bool VelmacroRunner::ApplyFunction(int code, std::size_t firstArgument)
{
    const MacroFunction* function = FindMacroFunction(code);
    const std::size_t count = m_operands.size() - firstArgument;
    // The argument string of a function has one letter for each argument, with 's' for text, so
    // its length is the required count.
    if (function == nullptr || count != std::strlen(function->arguments)) {
        RaiseProgramError(kErrMismatch);
        return false;
    }
    // There is room for three arguments; a function with more needs larger arrays here.
    double x[3] = {0.0, 0.0, 0.0};
    std::string s[3];
    for (std::size_t k = 0; k < count; ++k) {
        const CMacroOperand& argument = m_operands[firstArgument + k];
        const bool wantsText = function->arguments[k] == 's';
        if (wantsText ? argument.kind != kTokString : !IsNumberKind(argument.kind)) {
            RaiseProgramError(kErrMismatch);
            return false;
        }
        x[k] = argument.number;
        s[k] = argument.text;
    }
    auto badArgument = [this] {
        RaiseProgramError(kErrBadArgument);
        return false;
    };
    double number = 0.0;
    std::string text;
    bool isText = false;
    switch (code) {
    case 1: case 2: case 5: case 6: case 7: case 13: case 14: case 15: case 17: case 20:
    case 21: case 23: case 26: case 27: case 28: case 29: case 31: case 34:
        if (!ComputeNumericFunction(code, x, number))
            return badArgument();
        break;
    // Programs count from 1 and the host from 0. Without a host the result is 0.
    case 3: number = m_host != nullptr ? m_host->GetArea(TruncToInt(x[0]) - 1) : 0.0; break;
    // Through unsigned char, so bytes above 127 give 128 to 255 and not negative numbers.
    case 4: number = s[0].empty() ? 0.0 : static_cast<unsigned char>(s[0][0]); break;
    case 8: {
        // The other four bytes are zero.
        unsigned char bytes[8] = {};
        std::memcpy(bytes, s[0].data(), std::min<std::size_t>(4, s[0].size()));
        std::memcpy(&number, bytes, sizeof number);
        break;
    }
    case 9: {
        const int slot = TruncToInt(x[0]);
        // A slot outside 1 to kFileSlots reads as 0 and doesn't touch the array.
        number = (slot >= 1 && slot <= kFileSlots) ? Files[slot].endOfFile : 0;
        break;
    }
    case 10: number = ErrorCode; break;
    case 11: number = FindFileIgnoringCase(s[0]).has_value() ? 1.0 : 0.0; break;
    case 12: number = std::exp(x[0]); break;
    case 16: {
        // Positions count from 1, which leaves 0 for not found. An empty search text is found at
        // once and gives 1.
        const std::size_t at = s[0].find(s[1]);
        number = at == std::string::npos ? 0.0 : static_cast<double>(at + 1);
        break;
    }
    case 18: number = static_cast<double>(s[0].size()); break;
    case 19: number = m_host != nullptr ? m_host->GetLength(TruncToInt(x[0]) - 1) : 0.0; break;
    case 22: {
        // Tells odd from even by the last digit before the decimal point, so values too large for
        // an int work too. For -13.7 the digit is 13.7 - 10 = 3.7, cut to 3, which is odd and
        // gives 1.
        const double magnitude = std::fabs(x[0]);
        const double digit = magnitude - 10.0 * std::floor(magnitude / 10.0);
        number = TruncToInt(digit) % 2 != 0 ? 1.0 : 0.0;
        break;
    }
    case 24:
    case 25: {
        double screenX = 0.0;
        double screenY = 0.0;
        if (m_host != nullptr && m_host->WorldToScreen(x[0], x[1], x[2], screenX, screenY))
            number = code == 24 ? screenX : screenY;
        break;
    }
    case 30:
        number = m_host != nullptr ? m_host->GetSysValue(*this, TruncToInt(x[0])) : 0.0;
        // The host can hand back only a value, so an error during the read shows in EvalStatus.
        // The same holds for SYS$ below.
        if (EvalStatus == kStatusError)
            return false;
        break;
    // Drops the fraction towards zero without going through an int, so large values survive: -2.7
    // gives -2.
    case 32: number = x[0] >= 0.0 ? std::floor(x[0]) : -std::floor(-x[0]); break;
    case 33: {
        double value = 0.0;
        bool ok = false;
        // With a host the text is read as a length in the host's notation, otherwise as a plain
        // number. Text that can't be read gives 0.
        if (m_host != nullptr) {
            ok = m_host->ParseLength(s[0], value);
        } else if (const std::optional<double> parsed = ParseDoubleC(s[0])) {
            ok = true;
            value = *parsed;
        }
        number = ok ? std::clamp(value, -1e30, 1e30) : 0.0;
        break;
    }
    case 35: {
        const int layer = TruncToInt(x[0]);
        if (x[0] < 0.0 || x[0] > 255.0)
            return badArgument();
        if (m_host != nullptr) {
            number = m_host->GetLayerFlags(layer);
            // The current layer is marked by adding 8 to the host's flags, so flags of 3 become
            // 11. The host has to leave that bit free.
            if (m_host->GetCurrentLayer() == layer)
                number += 8;
        }
        break;
    }
    case 50: {
        const int c = TruncToInt(x[0]);
        // A code outside 0 to 255 still gives one character, the zero byte, and not empty text.
        text.assign(1, static_cast<char>((c >= 0 && c <= 255) ? c : 0));
        isText = true;
        break;
    }
    case 51: {
        const int n = TruncToInt(x[1]);
        text = n <= 0 ? std::string() : s[0].substr(0, static_cast<std::size_t>(n));
        isText = true;
        break;
    }
    case 52: {
        const int p = std::max(TruncToInt(x[1]), 1);
        const int n = TruncToInt(x[2]);
        // The start is tested before substr, which throws when it lies beyond the end. "ABCDE"
        // with start 2 and count 3 takes three characters from index 1, "BCD".
        if (n > 0 && static_cast<std::size_t>(p) <= s[0].size())
            text = s[0].substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n));
        isText = true;
        break;
    }
    case 53: {
        unsigned char bytes[8];
        std::memcpy(bytes, &x[0], sizeof bytes);
        text.assign(reinterpret_cast<const char*>(bytes), 4);
        isText = true;
        break;
    }
    case 54: {
        const int n = TruncToInt(x[1]);
        // Asking for as many characters as there are, or more, gives the whole text; the test also
        // keeps the subtraction from wrapping.
        if (n > 0)
            text = static_cast<std::size_t>(n) >= s[0].size()
                       ? s[0]
                       : s[0].substr(s[0].size() - static_cast<std::size_t>(n));
        isText = true;
        break;
    }
    case 55: {
        const int n = TruncToInt(x[1]);
        // Stops at the greatest string length, so a huge count costs no more than a full string.
        // Empty text would not grow and is left out at the start.
        for (int k = 0; k < n && !s[0].empty() && text.size() < kMaxCountedLength; ++k)
            AppendCountedString(text, s[0]);
        isText = true;
        break;
    }
    case 56:
        text = m_host != nullptr ? m_host->GetSysText(*this, TruncToInt(x[0])) : std::string();
        if (EvalStatus == kStatusError)
            return false;
        if (text.size() > kMaxCountedLength)
            text.resize(kMaxCountedLength);
        isText = true;
        break;
    default: break;
    }
    // Drops the arguments and leaves the function's operand on top, to be overwritten. Its number
    // was the function code until now.
    m_operands.resize(firstArgument);
    CMacroOperand& result = m_operands.back();
    result.symbol = 0;
    result.hasSubscript = false;
    if (isText) {
        result.kind = kTokString;
        result.text = std::move(text);
        result.number = 0.0;
    } else {
        result.kind = kTokNumber;
        result.number = number;
        result.text.clear();
    }
    return true;
}

// Applies pending operators back to the nearest open parenthesis, which stays on the stack for the
// caller. A comma stops the work when an argument ends and is thrown away when the parenthesis
// closes. True with an empty stack means that no parenthesis was open.
bool VelmacroRunner::ReduceToOpen(bool stopAtComma)
{
    while (!m_operators.empty()) {
        const char op = m_operators.back().op;
        if (op == '(')
            return true;
        if (op == ',') {
            if (stopAtComma)
                return true;
            m_operators.pop_back();
            continue;
        }
        if (!ApplyOperator(op))
            return false;
    }
    return true;
}

// On a number only value is set, on a string or list only result; the other output keeps its old
// content. The reference and dimension modes set neither and leave their outcome in m_operands for
// the caller, who must take it from there before evaluating anything else.
int VelmacroRunner::EvaluateExpression(std::string_view text, double& value, std::string& result,
                                       int mode)
{
    EvalStatus = kStatusNumber;
    m_evalMode = mode;
    // Tells names made by this expression from older ones when an array is dimensioned.
    m_symbolsBefore = Storage.SymbolCount();
    m_operands.clear();
    m_operators.clear();
    const int count = ScanExpression(text, m_tokens);
    if (count < 0) {
        RaiseProgramError(count == -3 ? kErrTooComplex : kErrSyntax);
        return EvalStatus = kStatusError;
    }
    const bool keepReferences = mode == kModeReference || mode == kModeDimension;
    int state = 1;
    int depth = 0;
    for (int t = 1; t <= count; ++t) {
        const int kind = m_tokens.kinds[t];
        int next = SyntaxNextState(state, kind);
        // The syntax table refuses this token here. That is final in a plain evaluation and inside
        // parentheses.
        if (next == 0) {
            if (mode == kModeEvaluate || depth > 0) {
                RaiseProgramError(kErrSyntax);
                return EvalStatus = kStatusError;
            }
            // Outside parentheses the statements' argument lists go on as from a fresh start.
            next = SyntaxNextState(1, kind);
            if (next == 0)
                next = kind == kTokEnd ? -9 : 2;
        }
        // State 3 means that an operator stands where an operand could begin, so a sign there is
        // unary.
        const bool unaryPosition = next == 3;
        state = next;
        switch (kind) {
        case kTokNumber:
        case kTokFileNumber:
        case kTokNumericFunction:
        case kTokStringFunction: {
            CMacroOperand& operand = m_operands.emplace_back();
            operand.kind = kind;
            operand.number = m_tokens.numbers[t];
            break;
        }
        case kTokString: {
            CMacroOperand& operand = m_operands.emplace_back();
            operand.kind = kTokString;
            operand.text = m_tokens.texts[t];
            break;
        }
        case kTokNumericName:
        case kTokStringName: {
            // Variables are reachable only while a program runs. The error status is returned here
            // without an error number being raised.
            if (State != kStateRunning)
                return EvalStatus = kStatusError;
            int symbol = 0;
            // An unknown name is added, so merely reading a variable creates it.
            const int error = Storage.FindOrAddSymbol(
                m_tokens.texts[t],
                kind == kTokStringName ? CMacroStorage::kKindString : CMacroStorage::kKindNumeric,
                symbol);
            if (error != 0) {
                RaiseProgramError(error);
                return EvalStatus = kStatusError;
            }
            const bool parenFollows = t < count && m_tokens.kinds[t + 1] == kTokOpen;
            CMacroOperand operand;
            operand.symbol = symbol;
            if (parenFollows || (keepReferences && depth == 0)) {
                operand.kind = kind;
            } else if (kind == kTokStringName) {
                operand.kind = kTokString;
                if (!GetText(symbol, 0, operand.text))
                    return EvalStatus = kStatusError;
            } else {
                operand.kind = kTokNumber;
                if (!GetNumber(symbol, 0, operand.number))
                    return EvalStatus = kStatusError;
            }
            m_operands.push_back(std::move(operand));
            break;
        }
        case kTokOpen: {
            const int before = t > 1 ? m_tokens.kinds[t - 1] : 0;
            const bool owned = before == kTokNumericName || before == kTokStringName ||
                               before == kTokNumericFunction || before == kTokStringFunction;
            // Remembers the operand count at this point, so the owning name or function is the
            // operand just below it, and the depth to go back to on closing.
            m_operators.push_back({'(', m_operands.size(), owned ? before : 0, depth});
            ++depth;
            break;
        }
        case kTokOperator:
        case kTokWordOperator:
        case kTokRelation:
        case kTokRelationPair: {
            char op = m_tokens.opChars[t];
            if (unaryPosition) {
                if (op == '-')
                    op = kOpUnaryMinus;
                else if (op == '+')
                    op = kOpUnaryPlus;
                // A unary operator has no left operand, so nothing pending is applied first; it
                // waits for the operand to come.
                m_operators.push_back({op, m_operands.size(), 0, depth});
                break;
            }
            if (op != kOpNot) {
                const int priority = ArrivingPriority(op);
                // Applies earlier operators that bind at least as tightly as the new one. On equal
                // priority the earlier goes first, so 8-3-2 is worked out as 5-2. Parentheses and
                // commas stop the loop.
                while (!m_operators.empty() && m_operators.back().op != '(' &&
                       m_operators.back().op != ',' &&
                       priority <= StackPriority(m_operators.back().op)) {
                    if (!ApplyOperator(m_operators.back().op))
                        return EvalStatus = kStatusError;
                }
            }
            m_operators.push_back({op, m_operands.size(), 0, depth});
            break;
        }
        case kTokComma:
            if (!ReduceToOpen(true))
                return EvalStatus = kStatusError;
            // The comma stays on the stack as a barrier, so operators of the next argument can't
            // reach the operands of this one.
            m_operators.push_back({',', m_operands.size(), 0, depth});
            break;
        case kTokClose: {
            if (!ReduceToOpen(false))
                return EvalStatus = kStatusError;
            // The whole stack was worked off without meeting an open parenthesis, so this closing
            // one has no partner.
            if (m_operators.empty()) {
                RaiseProgramError(kErrSyntax);
                return EvalStatus = kStatusError;
            }
            // Copied, because the pop on the next line ends the life of the stack entry.
            const PendingOperator open = m_operators.back();
            m_operators.pop_back();
            depth = open.ownerDepth;
            // Parentheses that only group have nothing more to do: their value is already on the
            // operand stack.
            if (open.ownerKind == 0)
                break;
            // Makes sure there is an operand below the parenthesis before 1 is subtracted to find
            // the owner.
            if (open.operandBase == 0 || open.operandBase > m_operands.size()) {
                RaiseProgramError(kErrSyntax);
                return EvalStatus = kStatusError;
            }
            const std::size_t ownerIndex = open.operandBase - 1;
            if (open.ownerKind == kTokNumericFunction || open.ownerKind == kTokStringFunction) {
                if (!ApplyFunction(TruncToInt(m_operands[ownerIndex].number), open.operandBase))
                    return EvalStatus = kStatusError;
                break;
            }
            // An element: exactly one number in the parentheses.
            if (m_operands.size() != open.operandBase + 1 ||
                !IsNumberKind(m_operands.back().kind)) {
                RaiseProgramError(kErrSyntax);
                return EvalStatus = kStatusError;
            }
            const int subscript = TruncToInt(m_operands.back().number);
            m_operands.pop_back();
            CMacroOperand& owner = m_operands[ownerIndex];
            // The subscript is recorded but the element isn't read, so the caller can use it as a
            // target. At greater depth the element is only part of a subscript and is read below.
            if (mode == kModeReference && depth == 0) {
                owner.hasSubscript = true;
                owner.subscript = subscript;
            } else if (mode == kModeDimension && depth == 0) {
                // The array's name must have been created by this expression and be the newest
                // symbol. An older name fails, and so does a new A in A(N) when N is new too,
                // because N was added after A.
                if (owner.symbol != Storage.SymbolCount() || owner.symbol <= m_symbolsBefore) {
                    RaiseProgramError(kErrRedimensioned);
                    return EvalStatus = kStatusError;
                }
                const int error = Storage.DimVariable(owner.symbol, subscript,
                                                      owner.kind == kTokStringName
                                                          ? CMacroStorage::kKindString
                                                          : CMacroStorage::kKindNumeric);
                if (error != 0) {
                    RaiseProgramError(error);
                    return EvalStatus = kStatusError;
                }
                owner.hasSubscript = true;
                owner.subscript = subscript;
            } else if (owner.kind == kTokStringName) {
                owner.kind = kTokString;
                if (!GetText(owner.symbol, subscript, owner.text))
                    return EvalStatus = kStatusError;
            } else {
                owner.kind = kTokNumber;
                if (!GetNumber(owner.symbol, subscript, owner.number))
                    return EvalStatus = kStatusError;
            }
            break;
        }
        case kTokEnd:
            // Applies what is still pending. Commas outside parentheses only separated list items
            // and are dropped, so the items stay on the operand stack.
            while (!m_operators.empty()) {
                const char op = m_operators.back().op;
                if (op == '(') {
                    // An unclosed parenthesis.
                    RaiseProgramError(kErrSyntax);
                    return EvalStatus = kStatusError;
                }
                if (op == ',') {
                    m_operators.pop_back();
                    continue;
                }
                if (!ApplyOperator(op))
                    return EvalStatus = kStatusError;
            }
            break;
        default: break;
        }
    }
    if (keepReferences)
        return EvalStatus = kStatusNumber;
    if (m_operands.empty()) {
        RaiseProgramError(kErrMismatch);
        return EvalStatus = kStatusError;
    }
    // A name that never received a value can't be part of a result.
    for (const CMacroOperand& operand : m_operands) {
        if (operand.kind == kTokNumericName || operand.kind == kTokStringName) {
            RaiseProgramError(kErrMismatch);
            return EvalStatus = kStatusError;
        }
    }
    if (m_operands.size() == 1) {
        if (m_operands[0].kind == kTokString) {
            result = m_operands[0].text;
            return EvalStatus = kStatusString;
        }
        value = m_operands[0].number;
        return EvalStatus = kStatusNumber;
    }
    // Several operands are joined with blanks, numbers in the runner's precision: "A","B" gives A
    // B. An item that would pass the length limit is left out, but a shorter one after it may
    // still fit.
    result.clear();
    for (const CMacroOperand& operand : m_operands) {
        const std::string item =
            operand.kind == kTokString ? operand.text : FormatFixed(operand.number, Precision);
        // The blank is counted only when something stands before the item, so an empty first item
        // adds no leading blank.
        const std::size_t needed = item.size() + (result.empty() ? 0 : 1);
        if (result.size() + needed > kMaxCountedLength)
            continue;
        if (!result.empty())
            result += ' ';
        result += item;
    }
    return EvalStatus = kStatusList;
}

// Evaluates the first parenthesised part at or after position. The length returned runs from
// position to just behind the closing parenthesis, including anything before the opening one. This
// is a full evaluation and replaces the runner's operands.
bool VelmacroRunner::EvaluateIndexArgument(std::string_view text, std::size_t position,
                                           std::size_t& length, int& value)
{
    length = 0;
    value = 0;
    const std::size_t open = text.find('(', position);
    if (open == std::string_view::npos) {
        RaiseProgramError(kErrSyntax);
        return false;
    }
    int nesting = 0;
    bool quoted = false;
    std::size_t close = std::string_view::npos;
    for (std::size_t k = open; k < text.size(); ++k) {
        const char c = text[k];
        // Parentheses inside quotes don't count. A doubled quote switches twice and so leaves the
        // state as it was.
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == '(')
            ++nesting;
        else if (c == ')' && --nesting == 0) {
            close = k;
            break;
        }
    }
    if (close == std::string_view::npos) {
        RaiseProgramError(kErrSyntax);
        return false;
    }
    double number = 0.0;
    std::string unused;
    const int status = EvaluateExpression(text.substr(open + 1, close - open - 1), number, unused,
                                          kModeEvaluate);
    if (status != kStatusNumber) {
        // Text or a list such as 1,2 is no subscript. A failed evaluation isn't given a second
        // error number on top.
        if (status != kStatusError)
            RaiseProgramError(kErrSyntax);
        return false;
    }
    value = TruncToInt(number);
    // For "A(3)=5" and position 1 the closing parenthesis is at 3, so the length is 3 and the
    // caller goes on at the equals sign.
    length = close + 1 - position;
    return true;
}

// Takes one variable off the front of the text, with a comma before and after it if present, so
// repeated calls walk through a list. On failure the text is left whole, though the name may
// already have been added as a symbol.
bool VelmacroRunner::ParseVariableReference(std::string& text, VariableReference& reference)
{
    reference = VariableReference();
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == ',') {
        ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
    }
    // Carries what the classification of one character means for the next, so characters have to
    // be passed in order.
    CharPairState pairs;
    if (i >= text.size() || !IsLetterClass(ClassifyChar(static_cast<unsigned char>(text[i]), pairs))) {
        RaiseProgramError(kErrBadVariable);
        return false;
    }
    std::string name;
    while (i < text.size() && IsNameClass(ClassifyChar(static_cast<unsigned char>(text[i]), pairs)))
        name += UpperAscii(text[i++]);
    reference.isString = name.find('$') != std::string::npos;
    // Must cut names just as the scanner does, or a long name would reach one variable here and
    // another in an expression.
    if (name.size() > static_cast<std::size_t>(CMacroStorage::kMaxNameLength)) {
        if (name.back() == '$')
            name = name.substr(0, CMacroStorage::kMaxNameLength - 1) + "$";
        else
            name.resize(CMacroStorage::kMaxNameLength);
    }
    const int error = Storage.FindOrAddSymbol(
        name, reference.isString ? CMacroStorage::kKindString : CMacroStorage::kKindNumeric,
        reference.symbol);
    if (error != 0) {
        RaiseProgramError(error);
        return false;
    }
    // Looks past blanks with a second index, so they are skipped for good only once the kind of
    // what follows is known.
    std::size_t j = i;
    while (j < text.size() && text[j] == ' ')
        ++j;
    if (j < text.size() && text[j] == '(') {
        std::size_t length = 0;
        if (!EvaluateIndexArgument(text, j, length, reference.subscript))
            return false;
        i = j + length;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == ',')
        ++i;
    // Cut off only after everything has succeeded: "A(2), B" leaves " B", and the next call skips
    // the blank.
    text.erase(0, i);
    return true;
}
