// The number field: typing and focus state, and the reader of numbers, formulas and feet.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The window text of a number field; the shell's line edit implements it, tests fake it.
class CTvEditWindow {
public:
    virtual ~CTvEditWindow() = default;
    virtual std::string GetFieldText() const = 0; // Windows-1252
    virtual void SetFieldText(const std::string& text) = 0;
};

// A field over a plain text (pane and dialog controls).
class CTvEditText : public CTvEditWindow {
public:
    explicit CTvEditText(std::string& text) : m_text(text) {}
    std::string GetFieldText() const override { return m_text; }
    void SetFieldText(const std::string& text) override { m_text = text; }

private:
    std::string& m_text;
};

class CTvEdit {
public:
    // Sent to the parent when the field loses the focus after typing.
    static constexpr unsigned kEditedMessage = 10033;
    static constexpr std::size_t kWorkingChars = 80;
    static constexpr int kMaxTokens = 40;

    explicit CTvEdit(CTvEditWindow* window = nullptr) : m_window(window) {}
    void Attach(CTvEditWindow* window) { m_window = window; }

    // Typing and focus: the shell forwards its events here.
    int OnCreate(bool created) { return created ? 0 : -1; }
    void OnKeyDown() { m_modified = 1; }
    // True when the parent is to be told (message 10033); the flag is then cleared.
    bool OnKillFocus();
    bool IsModified() const { return m_modified != 0; }

    // Reads the field (or `text`): 1 accepted or a single ".", 0 rejected. See the design of
    // the field in the header's users: ranges, wrap, scale into *value, the field rewritten.
    int ReadNumber(double min, double max, int wrap, double scale, double* value, int decimals,
                   const char* text = nullptr);

    // The steps of a reading, public for the tests.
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

    CTvEditWindow* m_window = nullptr;
    short m_modified = 0;
};

// Reads a control's text the way a number field reads its window: the text is rewritten.
int ReadNumberText(std::string& text, double min, double max, int wrap, double scale, double* value,
                   int decimals);
// A field's text: a plain C-locale number keeps all its digits, else a formula, feet and inches
// or an angle with its degree sign as the number field reads them; nothing for unreadable text.
std::optional<double> ReadFieldNumber(const std::string& text);
