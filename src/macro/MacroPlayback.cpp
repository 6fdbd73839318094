// The document's side of a playing program: the Run and MacroExec front ends, the runner's
// points, and ending a program with its drawing.
#include "macro/MacroPlayback.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "macro/DocMacroServices.h"
#include "macro/VelmacroRunner.h"
#include "platform/EventPump.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/Paths.h"

namespace {

// Starting a program follows one path: a file is chosen from the running level's parameter line or
// a dialog, a fresh runner replaces the one the document had, and after a successful load a
// command left in PendingCommand sets it going. The points and waiting functions reach that runner
// through doc.attachedRunner and cope with there being none. A separate list remembers the runners
// allocated here, and teardown consults it before deleting.
constexpr std::uint16_t kContinueCommand = 10361;
constexpr std::uint16_t kStartPointCommand = 10373;

// The runners the front ends made: only those are deleted here.
std::vector<VelmacroRunner*>& OwnedRunners()
{
    static std::vector<VelmacroRunner*> runners;
    return runners;
}

// Asks for the file unless the running level names it; empty when there is none.
std::string ChooseProgram(CTarvDoc& doc, const char* title, const char* description,
                          const char* pattern, const char* extension, std::string& directory)
{
    char parameter[256] = {};
    // A name from the parameter line skips the dialog altogether; when its file is missing the
    // user gets a message and the choice fails, with no dialog as a fallback.
    if (doc.GetParameterLine(parameter) > 0 && parameter[0] != '\0') {
        std::string path(parameter);
        if (!std::filesystem::exists(path)) {
            TarvMessageBox(path + " not found!", MB_OK | MB_ICONEXCLAMATION);
            return std::string();
        }
        return path;
    }
    FileDialogRequest request;
    request.title = title;
    request.filters = {{description, pattern}, {"All Files (*.*)", "*"}};
    request.defaultExtension = extension;
    request.initialDirectory = directory;
    request.mustExist = true;
    FileDialogResult result = GetFileDialogs().GetOpenFileName(request);
    if (!result.accepted || result.paths.empty())
        return std::string();
    CTarvApp::SplitDirectory(directory, result.paths[0]);
    doc.RedrawAllViews();
    return result.paths[0];
}

int StartRunner(CTarvDoc& doc, const std::string& path, bool macro)
{
    // Returning before AttachNewRunner means that a cancelled choice leaves the current program
    // attached and untouched.
    if (path.empty())
        return 0;
    VelmacroRunner& runner = AttachNewRunner(doc);
    CTarvApp& app = GetTarvApp();
    GetEventPump().ClearAbort();
    if (macro)
        runner.State = VelmacroRunner::kStateWaitingStart;
    // After a failed load the runner stays attached with its program freed, and the end command is
    // posted instead of deleting it here.
    if (runner.LoadProgram(path) == 0) {
        runner.FreeProgram();
        app.PendingCommand = VelmacroRunner::kEndProgramCommand;
        return 0;
    }
    runner.State = macro ? VelmacroRunner::kStateWaitingStart : VelmacroRunner::kStateRunning;
    app.PendingCommand = kContinueCommand;
    return 1;
}

} // namespace

VelmacroRunner& AttachNewRunner(CTarvDoc& doc)
{
    EndDocumentProgram(doc);
    auto services = std::make_unique<CDocMacroServices>(doc);
    auto* runner = new VelmacroRunner(services.get(), services.get());
    // The runner holds raw pointers to the services as well as owning them, so both live equally
    // long.
    runner->OwnedServices = std::move(services);
    OwnedRunners().push_back(runner);
    doc.attachedRunner = runner;
    return *runner;
}

void EndDocumentProgram(CTarvDoc& doc)
{
    VelmacroRunner* runner = doc.attachedRunner;
    if (runner == nullptr)
        return;
    // Detaching comes first, so a nested call during the teardown finds no runner and returns.
    doc.attachedRunner = nullptr;
    std::vector<VelmacroRunner*>& owned = OwnedRunners();
    const auto it = std::find(owned.begin(), owned.end(), runner);
    // A runner that is not in the list belongs to someone else: it is detached but not deleted.
    if (it == owned.end())
        return;
    owned.erase(it);
    // EndRun gets the runner while its variables and program still exist, so it must precede the
    // two calls below.
    if (runner->OwnedServices)
        runner->OwnedServices->EndRun(*runner);
    runner->ClearVariables(false);
    runner->FreeProgram();
    GetTarvApp().ProgramRunning = 0;
    delete runner;
}

int RunProgramFile(CTarvDoc& doc)
{
    CTarvApp& app = GetTarvApp();
    const std::string path = ChooseProgram(doc, "Run Velmacro", "Velmacro Files (*.vmc)",
                                           "*.vmc", "vmc", app.VelmacroDir);
    return StartRunner(doc, path, false);
}

int PlayMacroFile(CTarvDoc& doc)
{
    CTarvApp& app = GetTarvApp();
    const std::string path =
        ChooseProgram(doc, "Run Macro", "Macro Files (*.t3m)", "*.t3m", "t3m", app.MacroDir);
    return StartRunner(doc, path, true);
}

int RunMacroCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t, PointRecord*, int)
{
    return id == 10124 ? PlayMacroFile(doc) : RunProgramFile(doc);
}

int RunRunnerPointsCommand(CTarvDoc& doc, std::uint16_t id, std::uint32_t, PointRecord* points,
                           int count)
{
    if (id == kStartPointCommand) {
        // Recorded points are relative to the start point the user sets.
        if (count > 0)
            GetTarvApp().PlaybackOrigin = points[0];
        return 1;
    }
    VelmacroRunner* runner = doc.attachedRunner;
    if (runner == nullptr)
        return 0;
    // The new points replace earlier ones. A count of zero or less gives an empty range, which
    // clears the list.
    runner->ProgramPoints.assign(points, points + (count > 0 ? count : 0));
    return 1;
}

void ClearRunnerWaiting(CTarvDoc& doc)
{
    if (doc.attachedRunner != nullptr)
        doc.attachedRunner->ClearWaiting();
}

int GetRunnerPointsWanted(const CTarvDoc& doc)
{
    return doc.attachedRunner != nullptr ? doc.attachedRunner->PointsWanted : 0;
}
