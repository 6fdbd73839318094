// Reading a drawing file later (command 10037), saving through the binary or ASCII writer,
// Save and Save As.
#include "doc/CTarvDoc.h"

#include <unistd.h>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "files/AsciiDrawingFile.h"
#include "files/BinaryDrawingFile.h"
#include "files/Previews.h"
#include "platform/ByteIO.h"
#include "platform/CommandPoster.h"
#include "platform/EmbeddingHost.h"
#include "platform/MessageSink.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "resources/Strings.h"

namespace {

// The message is in the code page; the path is the file system's bytes.
std::string FormatWithPath(unsigned id, const std::string& path)
{
    std::string text = LoadResStringOrEmpty(id);
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, Utf8ToCp1252(path));
    return text;
}

// The binary writer writes a name ending in .tw3 or .tw2; the 2-D layout only for .tw2, and
// never for an embedded drawing or a clipboard copy.
bool IsBinaryName(const std::string& path)
{
    return HasExtension(path, "tw3") || HasExtension(path, "tw2");
}

bool IsTwoDBinaryName(const CTarvDoc& doc, const std::string& path)
{
    return HasExtension(path, "tw2") && !doc.hasServerItem &&
           !doc.IsCopyingSelection();
}

} // namespace

void CTarvDoc::OnRetrieve()
{
    if (pendingPath.empty())
        return;
    const std::string path = pendingPath;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    int read = 0;
    if (bytes) {
        SetRunningCommand(57601);
        StartCommand(*this, MakeStartWord(8, 57601), GetTarvApp());
        bool damaged = false;
        bool cutShort = false;
        read = ReadBinaryDrawing(*this, std::span<const std::uint8_t>(*bytes), nullptr, 0,
                                 &damaged, &cutShort);
        if (read && damaged)
            read = 2;
        else if (read && cutShort)
            read = 3;
        if (!read)
            read = ReadAsciiDrawing(*this, path);
        pendingPath.clear();
        EndCommand(57601, 0x80, 0, *this);
        // What was just read is the drawing, not a step: Undo would take it all away.
        DropUndoHistory();
        GetCommandPoster().PostCommand(10022, CMDSRC_MENU);
    }
    pendingPath.clear();
    if (read != 1) {
        // The drawing must not keep the name: a later Save would put an empty or partial
        // drawing over the user's file (also when a full store left the rest unread).
        CTarvDocTemplate* docTemplate = GetDocTemplate();
        MakeUntitled(docTemplate ? docTemplate->TakeUntitledTitle()
                                 : LoadResStringOrEmpty(61443));
        TarvMessageBox(FormatWithPath(read == 0 ? 62001 : read == 2 ? 62005 : 62006, path),
                       MB_OK | MB_ICONEXCLAMATION);
        if (docTemplate)
            for (CTarvFrame* frame : docTemplate->GetFrames(*this))
                if (frame->GetWindow())
                    frame->GetWindow()->SetTitle(GetTitle());
    }
    for (CTarvView* view : GetViews())
        view->RegenerateWholeView();
}

void CTarvDoc::OnInsertDrawing()
{
    CTarvApp& app = GetTarvApp();
    std::string path;
    if (!app.PromptOpenFileName(path, 61440, 0, "Load Selection"))
        return;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes)
        return;
    // The current text is the command's file: the builder and a macro recording take it.
    app.SetCurrentText(path);
    InsertAnchors anchors;
    ByteReader archive{std::span<const std::uint8_t>(*bytes)};
    CTarvRetrieveBinary binary(this);
    if (!binary.ReadSelection(archive, anchors)) {
        CTarvRetrieveAscii ascii(this);
        if (!ascii.ReadSelection(path, anchors))
            return;
    }
    // Anchors relative to the box's minimum, which goes to the origin; the entities of a box
    // too large for numbers are refused as they are read.
    MoveAnchorsToBoxOrigin(anchors);
    insertAnchors = anchors;
    const std::uint16_t id = app.LoadAsSelection ? 10185 : 10043;
    StartCommand(*this, MakeStartWord(8, id), app);
    if (CTarvView* view = GetDocumentActiveView(*this))
        DrawRubberBand(id, view->cursorPoint, -1, *view);
}

int CTarvDoc::OnSaveDocument(const char* path)
{
    pendingPath = path ? path : "";
    int result = 0;
    const bool binary = !path || IsBinaryName(pendingPath);
    if (!binary) {
        result = SaveAscii(pendingPath);
    } else if (!path) {
        GetEmbeddingHost().SaveEmbedding(*this);
        result = 1;
    } else {
        const bool twoD = IsTwoDBinaryName(*this, pendingPath);
        std::optional<std::vector<std::uint8_t>> bytes =
            WriteBinaryDrawing(*this, twoD);
        // Written beside the old file and renamed over it: a failure leaves the old one.
        result = bytes && WriteFileAtomically(pendingPath, *bytes) ? 1 : 0;
        // The side files describe what is on disk: only once the drawing is in place.
        if (result) {
            WriteSaveSideFiles(*this, pendingPath, true, twoD);
            SetModifiedFlag(false);
        }
    }
    pendingPath.clear();
    return result;
}

int CTarvDoc::SaveAscii(const std::string& path)
{
    if (path.empty())
        return 0;
    bool twoD = false;
    if (HasExtension(path, "tv3"))
        twoD = false;
    else if (HasExtension(path, "tv2"))
        twoD = true;
    else
        return 0;
    std::optional<std::string> text = WriteAsciiDrawing(*this, twoD);
    if (!text || !WriteFileAtomically(path, *text))
        return 0;
    WriteSaveSideFiles(*this, path, false, twoD);
    // The 2-D layout drops the third coordinate: the drawing keeps its changes.
    if (!twoD)
        SetModifiedFlag(false);
    return 1;
}

int CTarvDoc::DoSave(const char* path, int replace)
{
    CTarvApp& app = GetTarvApp();
    app.SaveMarkedOnly = 0;
    std::string name;
    if (path) {
        name = path;
    } else {
        name = pathName_;
        if (name.empty()) {
            name = title_.substr(0, 8);
            const auto cut = name.find_first_of(" #%;/\\");
            if (cut != std::string::npos)
                name.resize(cut);
            CTarvDocTemplate* docTemplate = GetDocTemplate();
            name += docTemplate ? docTemplate->GetFilterExtension() : ".tw3";
        }
        if (!app.PromptSaveFileName(name, 61441, 0, false))
            return 0;
    }
    // What the file cannot hold is told before anything is written; Cancel leaves every file
    // as it was and is no failure to report.
    if (IsBinaryName(name) && !ConfirmBinaryDrawingLosses(*this, IsTwoDBinaryName(*this, name))) {
        app.SaveMarkedOnly = 0;
        return 0;
    }
    GetMainWindowPort().BeginWaitCursor();
    const int saved = OnSaveDocument(name.c_str());
    GetMainWindowPort().EndWaitCursor();
    app.SaveMarkedOnly = 0;
    if (!saved) {
        // Nothing half-written is left behind and nothing existing is removed.
        TarvMessageBox(FormatWithPath(62003, name), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (replace) {
        pathName_ = name;
        title_ = std::string(FileNamePart(name));
    }
    return 1;
}

void CTarvDoc::OnFileSave()
{
    StartCommand(*this, MakeStartWord(8, 10018), GetTarvApp());
    const bool writable = !pathName_.empty() && access(pathName_.c_str(), W_OK) == 0;
    if (!DoSave(writable ? pathName_.c_str() : nullptr, 1))
        return;
    EndCommand(10018, 0x80, 0, *this);
    DropUndoHistory();
}

void CTarvDoc::OnFileSaveCopyAs()
{
    const std::uint16_t running = GetRunningCommand();
    StartCommand(*this, MakeStartWord(8, running), GetTarvApp());
    // The copy is another file: the drawing keeps its name, its changes to save and its undo.
    const bool modified = IsModified();
    DoSave(nullptr, 0);
    SetModifiedFlag(modified);
    EndCommand(running, 0x80, 0, *this);
}

void CTarvDoc::OnFileSaveAs()
{
    const std::uint16_t running = GetRunningCommand();
    StartCommand(*this, MakeStartWord(8, running), GetTarvApp());
    const int saved = DoSave(nullptr, 1);
    EndCommand(running, 0x80, 0, *this);
    // As with Save, a save that failed or was cancelled keeps what can be undone.
    if (saved)
        DropUndoHistory();
}
