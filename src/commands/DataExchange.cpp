// The data exchange of panes and dialogs: parsing, formatting, ranges and their messages.
#include "commands/DataExchange.h"

#include <cfloat>
#include <cmath>

#include "commands/NumberReader.h"
#include "platform/CNumbers.h"
#include "platform/MessageSink.h"
#include "resources/Strings.h"


// Moves values between the fields of a pane or dialog and its controls, in one direction per
// CDataExchange object, and stops at the first bad one. Each exchange tests Failed() first and
// then notes its control in m_lastControl. Loading formats a number into the control's text;
// saving parses that text, and Fail shows the message and sets m_failedControl when it is no good.
// MinMax and MaxChars name no control themselves, so they must directly follow the exchange of the
// value they test. Fields saved before a failure keep their new values.
std::string FormatExchangeFloat(float value)
{
    return FormatC("%.*g", FLT_DIG, double(value));
}

// DBL_DIG digits hide the binary tail, so 0.1 is written as 0.1. A value with more significant
// digits comes back rounded when the text is saved again.
std::string FormatExchangeDouble(double value)
{
    return FormatC("%.*g", DBL_DIG, value);
}

// Works in one pass from left to right: with 5 and 9, "%1 to %2" becomes "5 to 9".
std::string FillPlaceholders(std::string text, const std::string& first, const std::string& second)
{
    for (std::size_t at = 0; (at = text.find('%', at)) != std::string::npos;) {
        if (at + 1 < text.size() && (text[at + 1] == '1' || text[at + 1] == '2')) {
            const std::string& with = text[at + 1] == '1' ? first : second;
            text.replace(at, 2, with);
            // Skips the inserted text, so a %1 or %2 inside it is not filled in again.
            at += with.size();
        } else {
            // A % at the end or before another character stays in the text.
            ++at;
        }
    }
    return text;
}

void CDataExchange::Fail(unsigned stringId, const std::string& first, const std::string& second)
{
    TarvMessageBox(FillPlaceholders(LoadResStringOrEmpty(stringId), first, second),
                   MB_OK | MB_ICONEXCLAMATION);
    // Zero means no failure to Failed(), so a failure before any control was exchanged is kept as
    // -1.
    m_failedControl = m_lastControl ? m_lastControl : -1;
}

void CDataExchange::Text(int id, int& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    if (!m_bSaveAndValidate) {
        control.text = FormatC("%d", value);
        return;
    }
    const std::optional<long> read = ParseIntC(control.text);
    // The range is tested on the long before the cast, and a refused text leaves the field as it
    // was.
    if (!read || *read < INT32_MIN || *read > INT32_MAX) {
        Fail(61712);
        return;
    }
    value = int(*read);
}

void CDataExchange::Text(int id, std::int16_t& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    if (!m_bSaveAndValidate) {
        control.text = FormatC("%d", int(value));
        return;
    }
    const std::optional<long> read = ParseIntC(control.text);
    // Tested before narrowing: 70000 is refused here, where the bare cast would turn it into 4464.
    if (!read || *read < INT16_MIN || *read > INT16_MAX) {
        Fail(61712);
        return;
    }
    value = std::int16_t(*read);
}

void CDataExchange::Text(int id, float& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    if (!m_bSaveAndValidate) {
        control.text = FormatExchangeFloat(value);
        return;
    }
    const std::optional<double> read = ReadFieldNumber(control.text);
    // Converting a double beyond FLT_MAX to float is undefined, so 1e39 gets the same message as a
    // text that is not a number.
    if (!read || std::fabs(*read) > double(FLT_MAX)) {
        Fail(61713);
        return;
    }
    value = float(*read);
}

void CDataExchange::Text(int id, double& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    if (!m_bSaveAndValidate) {
        control.text = FormatExchangeDouble(value);
        return;
    }
    const std::optional<double> read = ReadFieldNumber(control.text);
    if (!read) {
        Fail(61713);
        return;
    }
    value = *read;
}

void CDataExchange::Text(int id, std::string& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    if (m_bSaveAndValidate)
        value = control.text;
    else
        control.text = value;
}

// Saving takes the control's state as it is. Loading lets only 0, 1 and 2 through, so a field of
// -1 shows as unchecked.
void CDataExchange::Check(int id, std::int16_t& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    if (m_bSaveAndValidate)
        value = std::int16_t(control.check);
    else
        control.check = value == 1 ? 1 : value == 2 ? 2 : 0;
}

void CDataExchange::Radio(int firstId, int count, std::int16_t& value)
{
    if (Failed())
        return;
    m_lastControl = firstId;
    if (m_bSaveAndValidate) {
        // Stays -1 when no button is checked; with several checked the lowest index wins.
        value = -1;
        for (int i = 0; i < count; ++i)
            if (m_controls[firstId + i].check) {
                value = std::int16_t(i);
                break;
            }
        return;
    }
    // Writes every button of the group, so the old choice is cleared; a value of -1 or one past
    // the end leaves none checked.
    for (int i = 0; i < count; ++i)
        m_controls[firstId + i].check = value == i ? 1 : 0;
}

// The same exchange for buttons whose ids do not follow one another: the field holds the position
// in ids, so the order of that array is part of the stored value's meaning.
void CDataExchange::Radio(const int* ids, int count, std::int16_t& value)
{
    if (Failed())
        return;
    m_lastControl = count > 0 ? ids[0] : 0;
    if (m_bSaveAndValidate) {
        value = -1;
        for (int i = 0; i < count; ++i)
            if (m_controls[ids[i]].check) {
                value = std::int16_t(i);
                break;
            }
        return;
    }
    for (int i = 0; i < count; ++i)
        m_controls[ids[i]].check = value == i ? 1 : 0;
}

void CDataExchange::ListIndex(int id, std::int16_t& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    if (m_bSaveAndValidate) {
        const int n = int(control.items.size());
        value =
            std::int16_t(control.listIndex >= 0 && control.listIndex < n ? control.listIndex : -1);
        return;
    }
    // The items must be in the control before loading, since any index into an empty list becomes
    // -1.
    control.listIndex = value >= 0 && value < int(control.items.size()) ? value : -1;
}

void CDataExchange::ListText(int id, std::string& value)
{
    if (Failed())
        return;
    m_lastControl = id;
    ControlState& control = m_controls[id];
    const int n = int(control.items.size());
    if (m_bSaveAndValidate) {
        // A valid selection goes before the text; without one the text itself is saved.
        value = control.listIndex >= 0 && control.listIndex < n
                    ? control.items[std::size_t(control.listIndex)]
                    : control.text;
        return;
    }
    // The text is set even when no item equals it, so a value missing from the list survives
    // loading and saving. Among equal items the first is selected.
    control.text = value;
    control.listIndex = -1;
    for (int i = 0; i < n; ++i)
        if (control.items[std::size_t(i)] == value) {
            control.listIndex = i;
            break;
        }
}

void CDataExchange::MinMax(int value, int low, int high)
{
    if (Failed() || !m_bSaveAndValidate)
        return;
    if (value < low || value > high)
        Fail(61714, FormatC("%d", low), FormatC("%d", high));
}

void CDataExchange::MinMax(float value, float low, float high)
{
    if (Failed() || !m_bSaveAndValidate)
        return;
    // Written as a negated inside test so that a NaN, for which both comparisons are false, fails
    // too. Both limits are allowed values.
    if (!(value >= low && value <= high))
        Fail(61715, FormatExchangeFloat(low), FormatExchangeFloat(high));
}

void CDataExchange::MinMax(double value, double low, double high)
{
    if (Failed() || !m_bSaveAndValidate)
        return;
    if (!(value >= low && value <= high))
        Fail(61715, FormatExchangeDouble(low), FormatExchangeDouble(high));
}

void CDataExchange::MaxChars(const std::string& value, int count)
{
    if (Failed() || !m_bSaveAndValidate)
        return;
    // Counts the bytes of the string; a text of exactly count bytes passes.
    if (int(value.size()) > count)
        Fail(61716, FormatC("%d", count));
}
