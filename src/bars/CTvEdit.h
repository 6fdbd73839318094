// The number field: typing and focus state, and its reading of numbers, formulas and feet.
#pragma once

#include <string>
#include <string_view>

#include "commands/NumberReader.h"

// The window text of a number field; the shell's line edit implements it, tests fake it.
class CTvEditWindow {
public:
    virtual ~CTvEditWindow() = default;
    virtual std::string GetFieldText() const = 0; // Windows-1252
    virtual void SetFieldText(const std::string& text) = 0;
};

class CTvEdit {
public:
    // Sent to the parent when the field loses the focus after typing.
    static constexpr unsigned kEditedMessage = 10033;

    explicit CTvEdit(CTvEditWindow* window = nullptr) : m_window(window) {}
    void Attach(CTvEditWindow* window) { m_window = window; }

    // Typing and focus: the shell forwards its events here.
    int OnCreate(bool created) { return created ? 0 : -1; }
    void OnKeyDown() { m_modified = 1; }
    // True when the parent is to be told (message 10033); the flag is then cleared.
    bool OnKillFocus();
    bool IsModified() const { return m_modified != 0; }

    // Reads the field (or `text`, leaving the window alone) with ReadNumberText: 1 accepted or
    // a single ".", 0 rejected; ranges, wrap, scale into *value, the field rewritten.
    int ReadNumber(double min, double max, int wrap, double scale, double* value, int decimals,
                   const char* text = nullptr);

    // The steps of a reading.
    static bool ConvertFeetInches(std::string& text)
    {
        return NumberReader::ConvertFeetInches(text);
    }
    static void EvaluateBrackets(std::string& text) { NumberReader::EvaluateBrackets(text); }
    static bool Evaluate(std::string_view expression, double& result)
    {
        return NumberReader::Evaluate(expression, result);
    }

private:
    CTvEditWindow* m_window = nullptr;
    short m_modified = 0;
};
