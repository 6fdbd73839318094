// The data exchange between a pane's or dialog's fields and its controls, with validation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DialogControls.h"

// One exchange in one direction. Saving reads the controls into the fields and validates
// (ranges are tested on saving only); loading writes the fields into the controls. The first
// failure shows its message (strings 61712 to 61716 through the message sink), remembers the
// control to focus, and turns every later call of the same exchange into a no-op.
class CDataExchange {
public:
    CDataExchange(ControlSet& controls, bool saveAndValidate)
        : m_controls(controls), m_bSaveAndValidate(saveAndValidate)
    {
    }

    bool Saving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_failedControl != 0; }
    int FailedControl() const { return m_failedControl; }

    // Text exchanges: integers, floats (6 significant digits), doubles (15), texts.
    void Text(int id, std::int16_t& value);
    void Text(int id, int& value);
    void Text(int id, float& value);
    void Text(int id, double& value);
    void Text(int id, std::string& value);
    void Check(int id, std::int16_t& value);
    // A radio group of `count` buttons from firstId: the checked button's index, -1 for none.
    void Radio(int firstId, int count, std::int16_t& value);
    void Radio(const int* ids, int count, std::int16_t& value);
    void ListIndex(int id, std::int16_t& value);
    // A drop-down list's selected text: loading selects the item equal to the text.
    void ListText(int id, std::string& value);

    // Range and length tests of the control exchanged last (saving only).
    void MinMax(int value, int low, int high);
    void MinMax(float value, float low, float high);
    void MinMax(double value, double low, double high);
    void MaxChars(const std::string& value, int count);

private:
    void Fail(unsigned stringId, const std::string& first = {}, const std::string& second = {});

    ControlSet& m_controls;
    bool m_bSaveAndValidate;
    int m_lastControl = 0;
    int m_failedControl = 0;
};

// Numbers as the exchange writes them into edits: "%.6g" for floats, "%.15g" for doubles.
std::string FormatExchangeFloat(float value);
std::string FormatExchangeDouble(double value);

// A message text with %1 and %2 filled in.
std::string FillPlaceholders(std::string text, const std::string& first, const std::string& second);
