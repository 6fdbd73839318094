// The import progress dialog's core half: texts, cancel flag and the percentage bar.
#pragma once

#include <cstdint>
#include <string>

#include "doc/ProgressFieldHost.h"

// The window the shell shows for it (a modeless dialog with fields 6441 to 6446 and Cancel).
class ImportProgressWindow : public ProgressFieldHost {
public:
    virtual void SetCaption(const std::string& text) = 0; // Windows-1252
    virtual void SetFieldText(int fieldId, const std::string& text) = 0;
    virtual void ShowField(int fieldId, bool show) = 0;
    virtual void Close() = 0;
};

// The shell's maker of progress windows; null (the default) gives none.
using ImportProgressWindowFactory = ImportProgressWindow* (*)(class ImportProgressDialog& dialog);
void SetImportProgressWindowFactory(ImportProgressWindowFactory factory);

class ImportProgressDialog {
public:
    ImportProgressDialog() = default;
    ~ImportProgressDialog();
    ImportProgressDialog(const ImportProgressDialog&) = delete;
    ImportProgressDialog& operator=(const ImportProgressDialog&) = delete;

    // Shows the window (when the shell gives one); true when it exists.
    bool Create();
    void Destroy();
    void SetCaption(const std::string& text);
    void SetFieldText(int fieldId, const std::string& text);
    void ShowField(int fieldId, bool show);
    // Paints the bar of field 6441: done of total, from base percent over span percent.
    void ShowProgress(int32_t done, int32_t total, int16_t base, int16_t span);
    // The Cancel button (and closing the drawing) sets it; the reader stops at its next pump.
    void OnCancel() { cancelFlag = 1; }
    ImportProgressWindow* GetWindow() const { return window_; }

    int16_t cancelFlag = 0;

private:
    ImportProgressWindow* window_ = nullptr;
};
