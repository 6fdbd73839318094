// A file-dialog fake for the import commands: the open dialog answers one path (or Cancel)
// and remembers what it was asked; the save and folder dialogs are cancelled.
#pragma once

#include <optional>
#include <string>

#include "platform/FileDialogs.h"

class ScriptedOpenDialog : public FileDialogs {
public:
    ScriptedOpenDialog() { SetFileDialogs(this); }
    ~ScriptedOpenDialog() override { SetFileDialogs(nullptr); }
    ScriptedOpenDialog(const ScriptedOpenDialog&) = delete;
    ScriptedOpenDialog& operator=(const ScriptedOpenDialog&) = delete;

    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override
    {
        asked = request;
        ++count;
        FileDialogResult result;
        result.accepted = accept;
        result.paths = {path};
        return result;
    }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }

    FileDialogRequest asked;
    std::string path;
    bool accept = true;
    int count = 0;
};
