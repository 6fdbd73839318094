// The number field's reader: labels, feet and inches, bracket groups and its own evaluator.
#include "commands/NumberReader.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "doc/CTarvApp.h"
#include "geometry/TypedInput.h"
#include "macro/MacroTables.h"
#include "macro/NumericFunctions.h"
#include "macro/VelmacroRunner.h"
#include "platform/CNumbers.h"

namespace {

// Turns the text of a number field into a double. ReadNumberText strips a label and a degree sign,
// lets ConvertFeetInches replace feet and inch groups by decimals, and has EvaluateBrackets
// compute the bracketed expressions through Evaluate; the result is then limited or wrapped and
// written back. Evaluate works on tokens with a value stack and an operator stack. The steps hand
// their results on as text with three decimals, which bounds the precision; ReadFieldNumber
// therefore tries the text as a plain number first.
constexpr unsigned char kDegreeSign = 0xB0;
constexpr int kDecimals = 3;

enum TokenKind : int { kNumber = 1, kFunction, kOpen, kClose, kOperator, kRelation, kComma, kEnd };
// The parser's states: kA awaits a value or a sign, kB follows a complete value, kC follows a sign
// and takes no second one, kF follows a function name. Token kinds start at 1 because they index
// the rows of kSyntax, whose row 0 rejects.
enum Parser : int { kA, kB, kC, kF, kReject };

// Syntax states after each token kind (rows as TokenKind, columns A B C F).
constexpr int kSyntax[9][4] = {
    {kReject, kReject, kReject, kReject}, {kB, kReject, kB, kReject},
    {kF, kReject, kF, kReject},           {kA, kReject, kA, kA},
    {kReject, kB, kReject, kB},           {kC, kA, kReject, kA},
    {kReject, kA, kReject, kA},           {kA, kA, kReject, kA},
    {kReject, kB, kReject, kB},
};

// Operator-stack markers besides the operator characters.
constexpr char kNegate = 'm';
constexpr char kKeep = 'p';
constexpr char kParen = '(';
constexpr char kCall = 'f';

// A sign binds tighter than ^, so -2^2 means (-2)^2, which ApplyOperator refuses for its negative
// base. The opening markers rank lowest, and relations rank below arithmetic.
int Precedence(char op)
{
    switch (op) {
    case kNegate:
    case kKeep:
        return 7;
    case '^':
        return 6;
    case '*':
    case '/':
    case '\\':
        return 5;
    case '+':
    case '-':
        return 4;
    case kParen:
    case kCall:
        return 0;
    default:
        return 3; // relations, and pairs that never hold
    }
}

std::string Fixed3(double value)
{
    return FormatC("%1.*f", kDecimals, value);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Gives the function's argument count; 0 stands for a code outside the shared set and makes
// Tokenize refuse the expression.
int NumberReader::LookupFunction(int code)
{
    return IsSharedNumericFunction(code) ? SharedFunctionArguments(code) : 0;
}

int NumberReader::Tokenize(std::string_view expression, std::array<Token, kMaxTokens + 2>& tokens)
{
    CMacroTokens scanned;
    const int count = ScanExpression(expression, scanned);
    // An empty scan and one longer than the arrays both fail; Evaluate's stacks rely on this
    // limit.
    if (count <= 0 || count > kMaxTokens)
        return -1;
    // The scanner's arrays count from 1, the token array from 0.
    for (int n = 1; n <= count; ++n) {
        Token& token = tokens[std::size_t(n - 1)];
        token = {};
        switch (scanned.kinds[std::size_t(n)]) {
        case kTokNumber:
        case kTokFileNumber: // "#5" is a number here
            token.kind = kNumber;
            token.number = scanned.numbers[std::size_t(n)];
            break;
        case kTokNumericFunction:
        case kTokStringFunction: {
            const int code = int(scanned.numbers[std::size_t(n)]);
            if (LookupFunction(code) == 0)
                return -1;
            token.kind = kFunction;
            token.function = code;
            break;
        }
        case kTokOpen:
            token.kind = kOpen;
            break;
        case kTokClose:
            token.kind = kClose;
            break;
        case kTokComma:
            token.kind = kComma;
            break;
        case kTokEnd:
            token.kind = kEnd;
            break;
        case kTokOperator:
            token.kind = kOperator;
            token.op = scanned.opChars[std::size_t(n)];
            break;
        case kTokRelation:
        case kTokRelationPair: {
            token.kind = kRelation;
            const char op = scanned.opChars[std::size_t(n)];
            // strchr also finds the terminating zero, so op = 0 needs its own test. Pairs outside
            // the list become '0', for which ApplyOperator yields 0.
            token.op = std::strchr("<=>LNG", op) != nullptr && op != 0 ? op : '0';
            break;
        }
        default:
            return -1; // names, strings and word operators
        }
    }
    return count;
}

// Takes the operands from the top of the stack and leaves the result in the left one's place.
// False means missing operands, a zero divisor or a negative base, and refuses the whole
// expression.
bool NumberReader::ApplyOperator(char op, double* values, int& depth)
{
    if (op == kNegate || op == kKeep) {
        if (depth < 1)
            return false;
        if (op == kNegate)
            values[depth - 1] = -values[depth - 1];
        return true;
    }
    if (depth < 2)
        return false;
    const double a = values[depth - 2];
    const double b = values[depth - 1];
    double r = 0.0;
    switch (op) {
    case '+':
        r = a + b;
        break;
    case '-':
        r = a - b;
        break;
    case '*':
        r = a * b;
        break;
    case '/':
        if (b == 0.0)
            return false;
        r = a / b;
        break;
    // Works on whole numbers, so 7\2 gives 3. The divisor is tested after its conversion, since a
    // fraction can become 0 there.
    case '\\': {
        const int ia = TruncToInt16(a);
        const int ib = TruncToInt16(b);
        if (ib == 0)
            return false;
        r = ia / ib;
        break;
    }
    case '^':
        if (a < 0.0)
            return false;
        r = std::pow(a, b);
        break;
    // Relations give 1 or 0 and can be used on in the arithmetic.
    case '<':
        r = a < b;
        break;
    case '=':
        r = a == b;
        break;
    case '>':
        r = a > b;
        break;
    case 'L':
        r = a <= b;
        break;
    case 'N':
        r = a != b;
        break;
    case 'G':
        r = a >= b;
        break;
    default:
        r = 0.0;
        break; // a relation pair that never holds
    }
    values[depth - 2] = r;
    --depth;
    return true;
}

// Leaves result untouched when it returns false. For 2+3*4 the + waits on the operator stack when
// * arrives, since * ranks higher; the end token then applies * and after it +, giving 14.
bool NumberReader::Evaluate(std::string_view expression, double& result)
{
    std::array<Token, kMaxTokens + 2> tokens;
    const int count = Tokenize(expression, tokens);
    if (count <= 0)
        return false;
    // A token adds at most one entry to either stack, so the token limit is enough to keep both
    // within bounds.
    double values[kMaxTokens + 2];
    int depth = 0;
    struct Pending {
        char op;
        int function;
        int base; // value depth at an opening parenthesis
    };
    Pending ops[kMaxTokens + 2];
    int opDepth = 0;
    int state = kA;
    int pendingFunction = 0;
    char previousOp = 0;
    // Applies waiting operators of at least the given rank, down to the nearest opening
    // parenthesis. Equal ranks are applied too, so chains run from left to right: 8-3-2 is 3 and
    // 2^3^2 is 64.
    auto reduceTo = [&](int precedence) {
        while (opDepth > 0) {
            const char top = ops[opDepth - 1].op;
            if (top == kParen || top == kCall || Precedence(top) < precedence)
                return true;
            if (!ApplyOperator(top, values, depth))
                return false;
            --opDepth;
        }
        return true;
    };
    for (int n = 0; n < count; ++n) {
        const Token& token = tokens[std::size_t(n)];
        const int next = kSyntax[token.kind][state];
        if (next == kReject)
            return false;
        switch (token.kind) {
        case kNumber:
            values[depth++] = token.number;
            break;
        case kFunction:
            pendingFunction = token.function;
            break;
        case kOpen:
            // The value depth is noted so that the closing parenthesis can count what was computed
            // since. A function name just before it turns the group into a call.
            ops[opDepth++] = {state == kF ? kCall : kParen, state == kF ? pendingFunction : 0,
                              depth};
            pendingFunction = 0;
            break;
        case kClose: {
            // The table lets a closing parenthesis follow a function name, so that case is refused
            // here.
            if (state == kF || !reduceTo(0))
                return false;
            if (opDepth == 0)
                return false;
            const Pending open = ops[--opDepth];
            const int arguments = depth - open.base;
            // Plain parentheses must hold exactly one value: (2+3) passes, (2,3) does not.
            if (open.op == kParen) {
                if (arguments != 1)
                    return false;
                break;
            }
            if (arguments != SharedFunctionArguments(open.function))
                return false;
            // Tokenize admits no function with 0 arguments, so the first value exists once the
            // count has matched.
            double x[2] = {values[open.base], arguments > 1 ? values[open.base + 1] : 0.0};
            double r = 0.0;
            if (!ComputeNumericFunction(open.function, x, r))
                return false;
            // Falling back to the noted depth drops all arguments before the result takes their
            // place.
            depth = open.base;
            values[depth++] = r;
            break;
        }
        case kOperator:
            if (state == kF)
                return false; // a function name without its arguments
            if (state == kA) {
                // A leading sign: only + and -, and never straight after another sign.
                if ((token.op != '-' && token.op != '+') || previousOp == '+' || previousOp == '-')
                    return false;
                ops[opDepth++] = {token.op == '-' ? kNegate : kKeep, 0, depth};
                break;
            }
            if (!reduceTo(Precedence(token.op)))
                return false;
            ops[opDepth++] = {token.op, 0, depth};
            break;
        case kRelation:
            if (state == kF || !reduceTo(Precedence(token.op)))
                return false;
            ops[opDepth++] = {token.op, 0, depth};
            break;
        case kComma:
            // Finishes the argument before the comma but leaves the opening marker, so each
            // argument ends as one value.
            if (state == kF || !reduceTo(0))
                return false;
            break;
        case kEnd:
            if (state == kF || !reduceTo(0))
                return false;
            if (opDepth != 0)
                return false; // an opening parenthesis never closed
            break;
        default:
            return false;
        }
        // Only an operator between two values is remembered. Thus 2--3 is refused, while 2*-3 and
        // 2+(-3) are accepted.
        previousOp = token.kind == kOperator && state != kA ? token.op : 0;
        state = next;
    }
    // Two values left over, as from 2,3, or an infinite result from an overflow count as failure.
    if (depth != 1 || !std::isfinite(values[0]))
        return false;
    result = values[0];
    return true;
}

// Replaces one group per pass, foot marks before lone inch marks, until no mark is left. On
// failure the text keeps the replacements made so far; ReadNumberText goes on with it regardless.
bool NumberReader::ConvertFeetInches(std::string& text)
{
    for (int guard = 0; guard <= int(kWorkingChars); ++guard) {
        std::size_t mark = text.find('\'');
        const bool foot = mark != std::string::npos;
        if (!foot)
            mark = text.find('"');
        if (mark == std::string::npos)
            return true;
        if (mark == 0)
            return false;
        auto runStart = [&](std::size_t at) {
            std::size_t start = at;
            while (start > 0 && IsDigit(text[start - 1]))
                --start;
            return start == 1 ? 0 : start; // a leading sign belongs to the group
        };
        const std::size_t start = runStart(mark);
        std::string group = text.substr(start, mark - start + 1);
        std::size_t end = mark + 1; // first character after the group
        std::size_t inchMark = std::string::npos;
        if (foot) {
            inchMark = text.find('"', mark + 1);
            if (inchMark != std::string::npos) {
                std::size_t digits = mark + 1;
                while (digits < text.size() && IsDigit(text[digits]))
                    ++digits;
                // Digits straight after the foot mark are its inches. For 5'6" the group is the
                // whole text and the closing mark is consumed with it; if other characters come
                // between, the inch mark is removed separately below.
                group += text.substr(mark + 1, digits - mark - 1);
                group += '"';
                end = digits;
                if (inchMark == digits) {
                    end = digits + 1;
                    inchMark = std::string::npos;
                }
            }
        }
        double value = 0.0;
        if (ParseLengthOrAngle(group.c_str(), &value, 3, GetTarvApp().DirectionFlag) == 0)
            return false;
        // This mark lies behind the group, so it must go first; the replacement could change the
        // length and shift its position.
        if (inchMark != std::string::npos)
            text.erase(inchMark, 1);
        text.replace(start, end - start, Fixed3(value));
    }
    return false;
}

// Replaces each group by its value and then computes the whole: [1/3]*3 becomes 0.333*3 and ends
// as 0.999, because of the rounding in between. Text that cannot be computed as a whole stays as
// it is.
void NumberReader::EvaluateBrackets(std::string& text)
{
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('[', from);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find(']', open + 1);
        // A bracket that is not closed reaches to the end of the text.
        const std::size_t end = close == std::string::npos ? text.size() : close + 1;
        const std::string inside =
            text.substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1);
        // The group is cut out before it is computed, so a failed one is gone from the text; a
        // field made of that one group is then empty.
        text.erase(open, end - open);
        double value = 0.0;
        if (!Evaluate(inside, value))
            return;
        const std::string number = Fixed3(value);
        if (number.size() + text.size() <= kWorkingChars) {
            text.insert(open, number);
            // The search goes on behind the inserted number.
            from = open + number.size();
        } else {
            from = open;
        }
    }
    double value = 0.0;
    if (Evaluate(text, value)) {
        const std::string number = Fixed3(value);
        text = number.size() <= kWorkingChars ? number : std::string();
    }
}

// Returns 1 for an accepted entry and 0 for a refused one, which leaves *value alone. On entry
// *value must hold the current value, because unreadable text is replaced by it.
int ReadNumberText(std::string& text, double min, double max, int wrap, double scale, double* value,
                   int decimals, bool* rewritten)
{
    constexpr std::size_t kWorkingChars = NumberReader::kWorkingChars;
    if (rewritten != nullptr)
        *rewritten = false;
    std::string field = text;
    if (field.size() > kWorkingChars - 1)
        field.resize(kWorkingChars - 1);
    auto rewrite = [&](const std::string& shown) {
        text = shown;
        if (rewritten != nullptr)
            *rewritten = true;
    };
    std::string label;
    if (const std::size_t colon = field.find(':'); colon != std::string::npos) {
        label = field.substr(0, colon + 1);
        field.erase(0, colon + 1);
    }
    {
        // A lone dot, with or without spaces around it, is accepted and changes neither value nor
        // text.
        const std::size_t first = field.find_first_not_of(' ');
        if (first != std::string::npos && field.find_last_not_of(' ') == first &&
            field[first] == '.')
            return 1;
    }
    if (!field.empty() && static_cast<unsigned char>(field.back()) == kDegreeSign)
        field.pop_back();
    NumberReader::ConvertFeetInches(field);
    // A field without brackets is treated as one group, so 2+3 becomes [2+3] and then 5.000.
    if (field.find('[') == std::string::npos)
        field = "[" + field + "]";
    NumberReader::EvaluateBrackets(field);

    double read = 0.0;
    if (ScanDoubleC(field, read) == 0) {
        // The stored value is the shown one times scale, hence the division; a scale of 0 shows
        // the value undivided.
        const double shownValue = scale != 0.0 ? *value / scale : *value;
        const std::string number = FormatC("%.*f", decimals, shownValue);
        rewrite(label.empty() ? number : FormatC("%s %s", label.c_str(), number.c_str()));
        return 0;
    }
    if (wrap == 0) {
        if (read < min || read > max)
            return 0;
    } else if ((min == 0.0 && read < 0.0) || (max == 0.0 && read > 0.0)) {
        *value = 0.0;
        rewrite(field);
        return 1;
    } else {
        // One step instead of repeated subtraction, which never ends for huge values.
        const double down = std::fabs(max);
        // With max = 360 an entry of 800 needs ceil(440/360) = 2 steps and becomes 80. Rounding
        // can leave the result just above max, so one more step and finally a clamp follow.
        if (read > max && down > 0.0) {
            read -= std::ceil((read - max) / down) * down;
            if (read > max)
                read -= down;
            if (read > max)
                read = max;
        }
        const double up = std::fabs(min);
        // The mirror image for the lower limit: with min = -360 an entry of -800 becomes -80.
        if (read < min && up > 0.0) {
            read += std::ceil((min - read) / up) * up;
            if (read < min)
                read += up;
            if (read < min)
                read = min;
        }
    }
    // Typed values keep single precision; one the float cannot hold is refused.
    if (std::fabs(read) > double(std::numeric_limits<float>::max()))
        return 0;
    *value = double(static_cast<float>(read)) * scale;
    rewrite(field);
    return 1;
}

// Plain numbers keep their full precision here; other entries go through ReadNumberText with its
// three decimals and single precision.
std::optional<double> ReadFieldNumber(const std::string& text)
{
    if (const std::optional<double> plain = ParseDoubleC(text))
        return plain;
    std::string typed = text;
    double value = 0.0;
    // ReadNumberText accepts a lone dot without setting a value, which would come back as 0, so
    // blank and dots-only texts are refused first.
    if (text.find_first_not_of(" \t.") == std::string::npos ||
        ReadNumberText(typed, -DBL_MAX, DBL_MAX, 0, 1.0, &value, 8) != 1 || !std::isfinite(value))
        return std::nullopt;
    return value;
}
