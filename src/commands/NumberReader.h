// The reader of typed numbers: labels, feet and inches, bracket groups, formulas with functions.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The steps of a reading; the number field (CTvEdit) and the controls of panes, dialogs and
// importers read their texts with them.
class NumberReader {
public:
    static constexpr std::size_t kWorkingChars = 80;
    static constexpr int kMaxTokens = 40;

    static bool ConvertFeetInches(std::string& text);
    static void EvaluateBrackets(std::string& text);
    static bool Evaluate(std::string_view expression, double& result);

private:
    struct Token {
        int kind = 0;
        char op = 0;
        double number = 0.0;
        int function = 0;
    };
    static int Tokenize(std::string_view expression, std::array<Token, kMaxTokens + 2>& tokens);
    static bool ApplyOperator(char op, double* values, int& depth);
    static int LookupFunction(int code);
};

// Reads a typed text the way a number field reads its window: 1 accepted or a single ".", 0
// rejected; ranges, wrap and scale into *value. Where the field would be rewritten, `text`
// becomes what it shows and *rewritten (when given) is set; otherwise `text` stays as it was.
int ReadNumberText(std::string& text, double min, double max, int wrap, double scale, double* value,
                   int decimals, bool* rewritten = nullptr);
// A field's text: a plain C-locale number keeps all its digits, else a formula, feet and inches
// or an angle with its degree sign as the number field reads them; nothing for unreadable text.
std::optional<double> ReadFieldNumber(const std::string& text);
