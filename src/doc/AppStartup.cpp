// The application's start-up and shut-down, its file commands and the command maps of the
// application, the document and the view.
#include "doc/AppStartup.h"

#include <memory>

#include "commands/CommandEngine.h"
#include "commands/Feedback.h"
#include "doc/AppSeams.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "exchange/ImportCommands.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "resources/Strings.h"

namespace {

// Owns the template whose raw pointer InitInstance hands to SetDocTemplate. The static keeps it
// alive after InitInstance returns.
std::unique_ptr<CTarvDocTemplate>& TemplateHolder()
{
    static std::unique_ptr<CTarvDocTemplate> holder;
    return holder;
}

// Accepts a dash followed by the whole name in either case: "-embedding" matches "Embedding",
// "-Embed" and "/Embedding" do not. The size test comes first, so token[0] is not read from an
// empty token.
bool IsSwitch(std::string_view token, std::string_view name)
{
    return token.size() == name.size() + 1 && token[0] == '-' &&
           EqualsNoCase(token.substr(1), name);
}

// Null when no view is active, which the callers take as no drawing being open.
CTarvDoc* ActiveDocument()
{
    CTarvView* view = CTarvDoc::GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

std::vector<FileDialogFilter> DrawingFilters(const CTarvDocTemplate* docTemplate)
{
    std::vector<FileDialogFilter> filters;
    // The template's own filter leads the list, but only when both its name and its extension are
    // there. The star is put in front, so an extension ".tw3" gives the pattern "*.tw3".
    if (docTemplate && !docTemplate->GetFilterName().empty() &&
        !docTemplate->GetFilterExtension().empty())
        filters.push_back({docTemplate->GetFilterName(), "*" + docTemplate->GetFilterExtension()});
    // Each row holds the string id of a filter's name and then that of its pattern. The dialog is
    // given them in this order, between the template's filter and the "*" filter.
    static constexpr unsigned kRows[][2] = {{49, 47}, {12, 10}, {50, 48}, {13, 11}, {52, 51}};
    for (const auto& row : kRows)
        filters.push_back({LoadResStringOrEmpty(row[0]), LoadResStringOrEmpty(row[1])});
    filters.push_back({LoadResStringOrEmpty(61442), "*"});
    return filters;
}

// The part that the open and save dialogs share. The two Prompt methods then add mustExist, mode
// and their own options.
FileDialogRequest DrawingDialogRequest(unsigned titleId, const std::string& name,
                                       const std::string& directory)
{
    FileDialogRequest request;
    request.title = LoadResStringOrEmpty(titleId);
    request.filters = DrawingFilters(GetDocTemplate());
    request.initialDirectory = directory;
    request.initialName = name;
    request.defaultExtension = "tw3";
    return request;
}

// The chosen name, and the drawing folder remembered from it (emptied on cancel).
bool TakeDrawingDialogResult(const FileDialogResult& result, std::string& name,
                             std::string& directory)
{
    // A cancel leaves the caller's name as it was, and so does an accepted result without a path.
    // Of several paths the first is used.
    if (result.accepted && !result.paths.empty())
        name = result.paths.front();
    CTarvApp::SplitDirectory(directory, result.accepted ? name : std::string());
    return result.accepted && !result.paths.empty();
}

} // namespace

// ---- command line, placement, directories ----

CommandLineRequest ParseCommandLine(std::string_view line)
{
    CommandLineRequest request;
    // Trailing and leading blanks are no part of a path.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    std::size_t start = 0;
    while (start < line.size()) {
        // When no blank is left, find gives npos and min turns it into the line's end, so the last
        // token is cut like the others. Two blanks in a row give an empty token, which IsSwitch
        // rejects.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        const std::string_view token = line.substr(start, end - start);
        if (IsSwitch(token, "Embedding"))
            request.embedding = true;
        if (IsSwitch(token, "Automation"))
            request.automation = true;
        start = end + 1;
    }
    // The first matching case decides. "-Embedding" falls under the test for -e or -E, while
    // "-Automation" needs the flag set by the loop above. A line starting with another dash word
    // and without that flag is still taken as a file.
    if (line.empty())
        request.action = CommandLineRequest::Action::NewDrawing;
    else if (line.size() >= 2 && line[0] == '-' && (line[1] == 'e' || line[1] == 'E'))
        request.action = CommandLineRequest::Action::Nothing;
    else if (request.automation && line[0] == '-')
        request.action = CommandLineRequest::Action::Nothing;
    else {
        request.action = CommandLineRequest::Action::OpenFile;
        // The path is the whole trimmed line and not its first token, so a name with blanks such
        // as "my part.tw3" stays in one piece.
        request.path = std::string(line);
    }
    return request;
}

std::string WithoutEmbeddingSwitches(std::string_view line)
{
    std::string kept;
    std::size_t start = 0;
    // With <= an empty line still passes once, giving an empty token, and a trailing blank gives
    // one more. Both are harmless: the blanks they may add are cut off after the loop.
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        const std::string_view token = line.substr(start, end - start);
        if (!IsSwitch(token, "Embedding") && !IsSwitch(token, "Automation")) {
            // An empty token adds its blank too, so "a  b" keeps both blanks and a path with a
            // double blank survives. Leading blanks vanish, because no separator is added while
            // kept is empty. "a -Embedding b" becomes "a b".
            if (!kept.empty())
                kept += ' ';
            kept += token;
        }
        start = end + 1;
    }
    // What is left is read as it would have been: blanks at the ends are no part of a path.
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    return kept;
}

StartPlacement ReadWindowPlacement(const Profile& profile, DCSize screen)
{
    StartPlacement placement;
    // Without saved keys the window covers the screen from its origin: a 1280 x 800 screen gives
    // {0, 0, 1280, 800}.
    placement.normal = {profile.GetInt("Window Size", "Left", 0),
                        profile.GetInt("Window Size", "Top", 0),
                        profile.GetInt("Window Size", "Right", screen.cx),
                        profile.GetInt("Window Size", "Bottom", screen.cy)};
    const bool icon = profile.GetInt("Window Size", "Icon", 0) != 0;
    const bool max = profile.GetInt("Window Size", "Max", 0) != 0;
    // Icon wins over Max. With both set the window starts minimised (2) and remembers to come back
    // maximised; with Max alone show is 1. CMainFrame::OnDestroy writes the pair with the same
    // meaning.
    if (icon) {
        placement.show = 2;
        placement.restoreMaximized = max;
    } else if (max) {
        placement.show = 1;
        placement.restoreMaximized = true;
    }
    return placement;
}

const std::array<const char*, 12>& DirectoryReadOrder()
{
    static const std::array<const char*, 12> order = {
        "DrawingDir", "ViewDir", "BmpDir", "SymbolDir", "MacroDir", "VelmacroDir",
        "MatListDir", "DXFDir",  "HPGLDir", "IGESDir",  "TextDir",  "WMFDir"};
    return order;
}

const std::array<const char*, 12>& DirectoryWriteOrder()
{
    static const std::array<const char*, 12> order = {
        "DrawingDir", "ViewDir", "BmpDir", "SymbolDir", "MacroDir", "VelmacroDir",
        "MatListDir", "DXFDir",  "HPGLDir", "TextDir",  "IGESDir",  "WMFDir"};
    return order;
}

// Gives the address of the field itself, so the caller can read or write it, and null for a key
// outside the table. ReadDirectories and WriteDirectories use the result without a test: a key
// added to either order list needs a row here too.
std::string* DirectoryOfKey(CTarvApp& app, std::string_view key)
{
    struct Row {
        const char* key;
        // A pointer to member lets the static table name a field without an application object;
        // app.*row.field joins it to the one passed in.
        std::string CTarvApp::*field;
    };
    static const Row rows[] = {
        {"DrawingDir", &CTarvApp::DrawingDir}, {"ViewDir", &CTarvApp::ViewDir},
        {"BmpDir", &CTarvApp::BmpDir},         {"SymbolDir", &CTarvApp::SymbolDir},
        {"MacroDir", &CTarvApp::MacroDir},     {"VelmacroDir", &CTarvApp::VelmacroDir},
        {"MatListDir", &CTarvApp::MatListDir}, {"DXFDir", &CTarvApp::DXFDir},
        {"HPGLDir", &CTarvApp::HPGLDir},       {"IGESDir", &CTarvApp::IGESDir},
        {"TextDir", &CTarvApp::TextDir},       {"WMFDir", &CTarvApp::WMFDir},
    };
    for (const Row& row : rows)
        if (EqualsNoCase(row.key, key))
            return &(app.*row.field);
    return nullptr;
}

void ReadDirectories(CTarvApp& app, const Profile& profile)
{
    for (const char* key : DirectoryReadOrder())
        *DirectoryOfKey(app, key) = profile.GetString("Directory", key, "");
}

void WriteDirectories(const CTarvApp& app, Profile& profile)
{
    // DirectoryOfKey returns a writable string and so wants a non-const application. The string is
    // only read here, so the cast does not lead to a change of app.
    for (const char* key : DirectoryWriteOrder())
        profile.WriteString("Directory", key, *DirectoryOfKey(const_cast<CTarvApp&>(app), key));
}

// ---- start-up and shut-down ----

bool CTarvApp::InitInstance(const std::string& commandLine)
{
    const CommandLineRequest request = ParseCommandLine(commandLine);
    // Turns true only once the directories have been read. The early returns below leave it false,
    // and ExitInstance goes by it.
    StartPlaced = false;
    if (request.embedding || request.automation) {
        EmbeddedStart = 1;
        StartedAsOleServer = 1;
    }
    // The template has to be registered before the request is carried out: OnFileNew and
    // OpenDocumentFile both fetch it through GetDocTemplate and open nothing without it.
    TemplateHolder() = std::make_unique<CTarvDocTemplate>();
    SetDocTemplate(TemplateHolder().get());
    for (std::size_t i = 0; i < Cursors.size(); ++i) {
        // The ids are listed because they have a gap, 1005 being followed by 1009. The loop runs
        // over Cursors, so this list needs at least as many ids as Cursors has places.
        static constexpr int kCursorIds[] = {1000, 1001, 1002, 1003, 1004, 1005, 1009};
        Cursors[i] = kCursorIds[i];
    }
    MainWindowPort& shell = GetMainWindowPort();
    // Without a main frame the start fails before a profile key is read or a drawing opened.
    if (!shell.CreateMainFrame())
        return false;
    shell.AcceptDroppedFiles();
    // The macro language's system texts exist in every start, an embedded one too.
    SysTextBlock.assign(kSysTextCount, std::array<char, kSysTextSize>{});
    // A server start ends here, successfully: it has no saved placement to restore, reads no
    // directories and opens no drawing, whatever action the command line gave.
    if (StartedAsOleServer)
        return true;

    Profile& profile = GetProfile();
    // The leading :: names the struct. Inside the class, plain StartPlacement would mean the
    // member that is filled two lines below.
    const ::StartPlacement placement = ReadWindowPlacement(profile, shell.GetScreenSize());
    ReadDirectories(*this, profile);
    this->StartPlacement = placement.normal;
    StartShow = placement.show;
    StartRestoreMaximized = placement.restoreMaximized;
    StartPlaced = true;
    shell.PlaceMainWindow(placement.normal, placement.show, placement.restoreMaximized);

    switch (request.action) {
    case CommandLineRequest::Action::NewDrawing:
        OnFileNew();
        break;
    case CommandLineRequest::Action::OpenFile:
        // The result is not looked at: when no document comes back, the start still goes on and
        // returns true.
        OpenDocumentFile(request.path);
        break;
    case CommandLineRequest::Action::Nothing:
        break;
    }
    shell.SetSecondAccelerators("IDR_ACCELERATOR2");
    return true;
}

int CTarvApp::ExitInstance()
{
    // A start that never read the directories must not blank the user's keys.
    if (StartPlaced)
        WriteDirectories(*this, GetProfile());
    if (CTarvDocTemplate* docTemplate = GetDocTemplate())
        docTemplate->CloseAllDocuments();
    return 0;
}

bool SaveModifiedDrawing(CTarvDoc& doc)
{
    if (!doc.IsModified() || doc.hasServerItem)
        return true;
    // A file's title is the file system's bytes; the message is in the code page.
    std::string text = LoadResStringOrEmpty(62002);
    // Only the first %s is filled in, and a message without one is shown as it stands.
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, Utf8ToCp1252(doc.GetTitle()));
    const int answer = TarvMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL)
        return false;
    // Cancel has been dealt with, so what is left besides Yes is No: true lets the caller go on
    // and close the drawing with its changes unsaved.
    if (answer != IDYES)
        return true;
    const std::string path = doc.GetPathName();
    // A drawing without a file name has an empty path, and DoSave is then given null in place of
    // an empty string. Its result is the result of this function, so a failed save holds up the
    // closing just as Cancel does.
    const bool saved = doc.DoSave(path.empty() ? nullptr : path.c_str(), 1) != 0;
    if (CTarvDocTemplate* docTemplate = GetDocTemplate(); saved && docTemplate)
        docTemplate->UpdateFrameTitles(doc);
    return saved;
}

bool CTarvApp::SaveAllModified()
{
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate)
        return true;
    // The pointers are copied out first, so the loop does not walk the template's own list while
    // questions are asked and files are saved.
    std::vector<CTarvDoc*> docs;
    for (const auto& doc : docTemplate->GetDocuments())
        docs.push_back(doc.get());
    // The first Cancel or failed save ends the round with false. Drawings saved before it stay
    // saved, and later ones are not asked about.
    for (CTarvDoc* doc : docs)
        if (!SaveModifiedDrawing(*doc))
            return false;
    return true;
}

void CTarvApp::OnDropFiles(const std::vector<std::string>& paths)
{
    // Dropped files go the same way as File Open, so one that is already open is only brought to
    // the front. A path that gives no document does not stop the ones after it.
    for (const std::string& path : paths)
        OpenDocumentFile(path);
}

void CTarvApp::OnAppAbout()
{
    CTarvDoc* doc = ActiveDocument();
    if (doc)
        StartCommand(*doc, MakeStartWord(0x40, 57664), GetTarvApp());
    GetMainWindowPort().ShowAboutBox();
    // The active drawing is asked for again, because it may be another one, or none, by the time
    // the box is closed. The pointer from before the box is not used any more.
    doc = ActiveDocument();
    if (doc) {
        for (CTarvView* view : doc->GetViews())
            view->RegenerateWholeView();
        EndCommand(57664, 0x80, 0, *doc);
    }
}

// ---- file commands ----

void CTarvApp::OnFileNew()
{
    // The drawing that is active now is noted in the frame and given the running command before
    // the template opens the new one, since afterwards another document may be active.
    if (CTarvDoc* doc = ActiveDocument()) {
        if (CMainFrame* frame = GetMainFrame())
            frame->m_markingDoc = doc;
        doc->SetRunningCommand(57600);
    }
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate) {
        TarvMessageBox(LoadResStringOrEmpty(61700), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The null path asks for a new drawing; CTarvApp::OpenDocumentFile passes a file's path to the
    // same call.
    docTemplate->OpenDocumentFile(nullptr, true);
}

void CTarvApp::OnFileOpen()
{
    std::string name;
    // The dialog comes before any change of state, so a cancel leaves the active drawing's running
    // command and the frame's m_markingDoc alone.
    if (!PromptOpenFileName(name, 61440, 0x1044, nullptr))
        return;
    if (CTarvDoc* doc = ActiveDocument()) {
        if (CMainFrame* frame = GetMainFrame())
            frame->m_markingDoc = doc;
        doc->SetRunningCommand(57601);
    }
    OpenDocumentFile(name);
}

CTarvDoc* CTarvApp::OpenDocumentFile(const std::string& path)
{
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate)
        return nullptr;
    // Has to be taken before the opening, which can make another document active. The test at the
    // end needs the drawing that was there before: with a document name of "Drawing" it closes
    // only one titled "Drawing1" that is unchanged and has no server item.
    CTarvDoc* previous = ActiveDocument();
    if (previous)
        previous->SetRunningCommand(57601);
    // A file that is already open is not loaded a second time. Its first frame is activated and
    // the existing document is returned.
    CTarvDoc* opened = docTemplate->FindOpenDocument(path);
    if (opened) {
        std::vector<CTarvFrame*> frames = docTemplate->GetFrames(*opened);
        if (!frames.empty() && frames.front()->GetWindow())
            frames.front()->GetWindow()->Activate();
    } else {
        opened = docTemplate->OpenDocumentFile(path.c_str(), true);
    }
    // An untouched first drawing gives way to the first file opened.
    if (opened && previous && previous != opened && docTemplate->Owns(previous) &&
        !previous->hasServerItem && !previous->IsModified() &&
        EqualsNoCase(previous->GetTitle(), docTemplate->GetDocName() + "1"))
        docTemplate->CloseDocument(previous);
    // Null when nothing could be opened. The previous drawing then stays, because the test above
    // asks for opened first.
    return opened;
}

bool CTarvApp::PromptOpenFileName(std::string& name, unsigned titleId, unsigned flags,
                                  const char* checkBoxText)
{
    (void)flags;
    FileDialogRequest request = DrawingDialogRequest(titleId, name, DrawingDir);
    request.mustExist = true;
    request.mode = 3;
    // The check box is there only when the caller gives a text for it. Without one LoadAsSelection
    // is neither shown nor changed.
    if (checkBoxText) {
        request.checkBoxText = checkBoxText;
        request.checkBoxChecked = LoadAsSelection != 0;
    }
    const FileDialogResult result = GetFileDialogs().GetOpenFileName(request);
    // The check box's state is kept for the next dialog and for the command it chooses.
    if (checkBoxText && result.accepted)
        LoadAsSelection = result.checkBoxChecked ? 1 : 0;
    return TakeDrawingDialogResult(result, name, DrawingDir);
}

bool CTarvApp::PromptSaveFileName(std::string& name, unsigned titleId, unsigned flags,
                                  bool openDialog)
{
    (void)flags, (void)openDialog;
    // Saving needs an active drawing. This test also covers the later call of HasMarkedEntities,
    // which uses the document without asking again.
    if (!ActiveDocument())
        return false;
    FileDialogRequest request = DrawingDialogRequest(titleId, name, DrawingDir);
    request.mustExist = false;
    request.overwritePrompt = true;
    request.mode = 4;
    request.doublePrecision = SaveDoublePrecision != 0;
    request.offerMarkedOnly = ActiveDocument()->HasMarkedEntities() != 0;
    const FileDialogResult result = GetFileDialogs().GetSaveFileName(request);
    // The options are taken over only on acceptance, so a cancelled dialog leaves the last
    // precision and marked-only choices in force.
    if (result.accepted) {
        SaveDoublePrecision = result.doublePrecision ? 1 : 0;
        SaveMarkedOnly = result.markedOnly ? 1 : 0;
    }
    return TakeDrawingDialogResult(result, name, DrawingDir);
}

// ---- command maps ----

const MessageMapEntry<CTarvDocCommands> CTarvDocCommands::kMessageMap[] = {
    OnCommand<CTarvDocCommands>(10018, &CTarvDocCommands::OnFileSave),
    OnCommand<CTarvDocCommands>(10019, &CTarvDocCommands::OnFileSaveAs),
    OnCommand<CTarvDocCommands>(10330, &CTarvDocCommands::OnFileSaveAs),
    OnCommand<CTarvDocCommands>(57603, &CTarvDocCommands::OnFileSave),
    OnCommand<CTarvDocCommands>(57610, &CTarvDocCommands::OnFileSaveCopyAs),
    OnCommand<CTarvDocCommands>(57602, &CTarvDocCommands::OnFileClose),
    OnCommand<CTarvDocCommands>(10037, &CTarvDocCommands::OnRetrieve),
    OnCommand<CTarvDocCommands>(10043, &CTarvDocCommands::OnInsertDrawing),
    OnCommand<CTarvDocCommands>(57665, &CTarvDocCommands::OnFileExit),
    OnCommand<CTarvDocCommands>(57609, &CTarvDocCommands::OnFileUpdate),
    OnUpdateCommand<CTarvDocCommands>(57609, &CTarvDocCommands::OnUpdateFileUpdate),
    OnUpdateCommand<CTarvDocCommands>(10018, &CTarvDocCommands::OnUpdateNeedsEntity),
    OnUpdateCommand<CTarvDocCommands>(10019, &CTarvDocCommands::OnUpdateNeedsEntity),
    OnUpdateCommand<CTarvDocCommands>(57603, &CTarvDocCommands::OnUpdateNeedsEntity),
    MessageMapEnd<CTarvDocCommands>(),
};

// A save can give the drawing a new name: every frame shows it.
void CTarvDocCommands::OnFileSave()
{
    // The titles are refreshed after the save, so that they show the name it left behind. The
    // outcome is not looked at: after a cancelled save they are simply set again.
    m_doc.OnFileSave();
    if (CTarvDocTemplate* docTemplate = GetDocTemplate())
        docTemplate->UpdateFrameTitles(m_doc);
}

void CTarvDocCommands::OnFileSaveAs()
{
    m_doc.OnFileSaveAs();
    if (CTarvDocTemplate* docTemplate = GetDocTemplate())
        docTemplate->UpdateFrameTitles(m_doc);
}

// Unlike the two saves above, this one does not refresh the frame titles.
void CTarvDocCommands::OnFileSaveCopyAs() { m_doc.OnFileSaveCopyAs(); }

// The class library's File Close: a changed drawing is offered for saving first, as at exit.
void CTarvDocCommands::OnFileClose()
{
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    // Cancel or a failed save keeps the drawing open. CloseDocument comes last, and m_doc is not
    // touched after it.
    if (!docTemplate || !SaveModifiedDrawing(m_doc))
        return;
    docTemplate->CloseDocument(&m_doc);
}
void CTarvDocCommands::OnRetrieve() { m_doc.OnRetrieve(); }
void CTarvDocCommands::OnInsertDrawing() { m_doc.OnInsertDrawing(); }
void CTarvDocCommands::OnFileExit() { m_doc.OnFileExit(); }
void CTarvDocCommands::OnFileUpdate() { m_doc.OnFileUpdate(); }
// Available only to a drawing with a server item, the same flag that makes SaveModifiedDrawing
// skip its question.
void CTarvDocCommands::OnUpdateFileUpdate(CCmdUI& ui) { ui.Enable(m_doc.hasServerItem); }
// An empty drawing cannot be saved: the entries that use this handler stay disabled until there is
// at least one entity.
void CTarvDocCommands::OnUpdateNeedsEntity(CCmdUI& ui) { ui.Enable(m_doc.GetEntityCount() > 0); }

// The same id stands in two rows, one for running the command and one for its menu state. The end
// row closes the map and must stay last.
const MessageMapEntry<CTarvViewCommands> CTarvViewCommands::kMessageMap[] = {
    OnCommand<CTarvViewCommands>(10321, &CTarvViewCommands::OnToggleScrollBars),
    OnUpdateCommand<CTarvViewCommands>(10321, &CTarvViewCommands::OnUpdateToggleScrollBars),
    MessageMapEnd<CTarvViewCommands>(),
};

void CTarvViewCommands::OnToggleScrollBars() { m_view.OnToggleScrollBars(); }
void CTarvViewCommands::OnUpdateToggleScrollBars(CCmdUI& ui)
{
    ui.Enable(true);
    // The check mark is read from the view each time it is asked for, so it follows the bars
    // however they were switched.
    ui.SetCheck(m_view.scrollBarsShown != 0);
}

const MessageMapEntry<CTarvAppCommands> CTarvAppCommands::kMessageMap[] = {
    OnCommand<CTarvAppCommands>(57600, &CTarvAppCommands::OnFileNew),
    OnCommand<CTarvAppCommands>(57601, &CTarvAppCommands::OnFileOpen),
    OnCommand<CTarvAppCommands>(57664, &CTarvAppCommands::OnAppAbout),
    OnCommand<CTarvAppCommands>(57606, &CTarvAppCommands::OnFilePrintSetup),
    // A document's own Exit comes first; this one ends a program with no drawing open.
    OnCommand<CTarvAppCommands>(57665, &CTarvAppCommands::OnAppExit),
    MessageMapEnd<CTarvAppCommands>(),
};

void CTarvAppCommands::OnFileNew() { GetTarvApp().OnFileNew(); }
void CTarvAppCommands::OnFileOpen() { GetTarvApp().OnFileOpen(); }
void CTarvAppCommands::OnAppAbout() { GetTarvApp().OnAppAbout(); }
// Only asks the main window to close. With HeadlessMainWindow in force nothing happens.
void CTarvAppCommands::OnAppExit() { GetMainWindowPort().CloseMainWindow(); }

namespace {

// The targets of one call, built on the stack and dropped with it. The router is given the
// addresses of these members, so a Route has to stay where it was built: moved elsewhere, its
// router would still point at the old app.
struct Route {
    std::unique_ptr<CTarvViewCommands> view;
    std::unique_ptr<CTarvDocCommands> doc;
    CTarvAppCommands app;
    // Declared last and so destroyed first, before the targets it points to.
    CommandRouter router;

    explicit Route(CTarvView* active)
    {
        // Without an active view there is neither a view nor a document target, and commands go to
        // the frame and the application alone. That is how New and Open work with no drawing open.
        if (active) {
            view = std::make_unique<CTarvViewCommands>(*active);
            router.SetActiveView(view.get());
            if (active->GetDocument()) {
                doc = std::make_unique<CTarvDocCommands>(*active->GetDocument());
                router.SetDocument(doc.get());
            }
        }
        // The frame's own map (bars, boxes, panes) comes before the application's.
        router.SetFrame(GetMainFrame());
        router.SetApplication(&app);
    }
};

} // namespace

bool RouteDocumentCommand(CTarvView* view, std::uint16_t id, int source)
{
    // While an import reads into the drawing no command reaches it; Close, Exit and Escape
    // press its Cancel.
    if (view && view->GetDocument() && view->GetDocument()->importProgress) {
        if (id == 57602 || id == 57665 || id == 10070)
            PressImportCancel(*view->GetDocument());
        // True marks the command as dealt with, also when it was merely swallowed.
        return true;
    }
    Route route(view);
    return route.router.RouteCommand(id, source);
}

CCmdUI QueryDocumentCommand(CTarvView* view, std::uint16_t id)
{
    // During an import each id is reported as disabled without building a route. This includes
    // Close and Exit, although RouteDocumentCommand still uses those two to press Cancel.
    if (view && view->GetDocument() && view->GetDocument()->importProgress) {
        CCmdUI busy;
        busy.id = id;
        busy.enabled = false;
        return busy;
    }
    Route route(view);
    return route.router.QueryState(id);
}

std::vector<CCmdUI> QueryDocumentCommands(CTarvView* view, const std::vector<std::uint16_t>& ids)
{
    if (view && view->GetDocument() && view->GetDocument()->importProgress) {
        // The answers go by position: busy[i] belongs to ids[i], and an empty list of ids gives an
        // empty result.
        std::vector<CCmdUI> busy(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            busy[i].id = ids[i];
            busy[i].enabled = false;
        }
        return busy;
    }
    // One route serves the whole list, where repeated calls of QueryDocumentCommand would build
    // the targets anew for each id.
    Route route(view);
    return route.router.QueryStates(ids);
}
