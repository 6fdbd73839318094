// The number field's focus flag and its reading of the window's text.
#include "bars/CTvEdit.h"

// Remembers typing until the focus leaves, and reads numbers through ReadNumberText. OnKillFocus
// reports typing once, because the flag is cleared with the answer.
bool CTvEdit::OnKillFocus()
{
    if (m_modified == 0)
        return false;
    m_modified = 0;
    return true;
}

int CTvEdit::ReadNumber(double min, double max, int wrap, double scale, double* value, int decimals,
                        const char* text)
{
    std::string field = text != nullptr       ? std::string(text)
                        : m_window != nullptr ? m_window->GetFieldText()
                                              : std::string();
    bool rewritten = false;
    const int result = ReadNumberText(field, min, max, wrap, scale, value, decimals, &rewritten);
    // Only text that came from the window is written back to it; a passed text is just read.
    if (rewritten && text == nullptr && m_window != nullptr)
        m_window->SetFieldText(field);
    return result;
}
