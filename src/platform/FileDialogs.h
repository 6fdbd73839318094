// Choosing files and folders: the open and save dialogs the core asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One line of a dialog's type list, e.g. {"Zeichnungen (*.tw3)", "*.tw3"}; patterns are
// separated by ';' and matched case-insensitively.
struct FileDialogFilter {
    std::string description; // Windows-1252
    std::string patterns;
};

struct FileDialogRequest {
    std::string title; // Windows-1252; empty: the toolkit's own title
    std::vector<FileDialogFilter> filters;
    int filterIndex = 0;          // the filter chosen at first (0-based)
    std::string initialDirectory; // a path; empty: the current directory
    std::string initialName;      // file name proposed in the name field
    std::string defaultExtension; // added when the user types a name without one ("tw3")
    bool mustExist = true;        // open: only existing files
    bool overwritePrompt = true;  // save: ask before replacing a file
    bool multiSelect = false;     // open: several files
    std::string checkBoxText;     // Windows-1252; empty: no check box under the list
    bool checkBoxChecked = false; // its state when the dialog opens
    // The program's own dialogs; open: 2 a slide list with its seconds, 3 a drawing or bitmap
    // with preview, 6 an animation template; save: 1 an animation template with "Bilder
    // erstellen", 4 a drawing with its format options, 5 a bitmap, 7 a slide list with its
    // display mode; 0 the plain dialog.
    int mode = 0;
    bool doublePrecision = false;   // save: 4022 checked at first
    bool offerMarkedOnly = false;   // save: 6179 shown (the drawing has marked entities)
    float slideSeconds = 1.0f;      // open, mode 2: what 6407 shows at first
};

struct FileDialogResult {
    bool accepted = false;
    std::vector<std::string> paths; // file-system paths, one unless multiSelect
    int filterIndex = 0;            // the filter the user ended with
    bool checkBoxChecked = false;   // the check box's state when the dialog closed
    bool twoD = false;              // save: "Als &2D-Format speichern"
    bool doublePrecision = false;   // save: "&Doppelte Präzision"
    bool markedOnly = false;        // save: "&Markiertes speichern"
    bool makePictures = false;      // save, mode 1: "Bilder erstellen"
    int displayMode = 0;            // save, mode 7: 0 wire frame, 1 shaded, 2 hidden lines
    float slideSeconds = 1.0f;      // open, mode 2: the seconds a picture shows
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual FileDialogResult GetOpenFileName(const FileDialogRequest& request) = 0;
    virtual FileDialogResult GetSaveFileName(const FileDialogRequest& request) = 0;
    // A folder, or nothing when cancelled.
    virtual std::optional<std::string> BrowseForFolder(const std::string& title,
                                                       const std::string& initialDirectory) = 0;
};

// The default cancels every dialog (no toolkit to show one).
class CancellingFileDialogs : public FileDialogs {
public:
    FileDialogResult GetOpenFileName(const FileDialogRequest&) override { return {}; }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

inline FileDialogs*& FileDialogsSlot()
{
    static FileDialogs* installed = nullptr;
    return installed;
}

inline FileDialogs& GetFileDialogs()
{
    static CancellingFileDialogs fallback;
    return FileDialogsSlot() ? *FileDialogsSlot() : fallback;
}

// Null restores the default.
inline void SetFileDialogs(FileDialogs* dialogs)
{
    FileDialogsSlot() = dialogs;
}
