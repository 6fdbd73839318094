// The document's commands of programs and macros: Run, MacroExec, the program buttons, End
// program, and the runner's own messages, which the map routes to the attached runner.
#include "doc/CTarvDoc.h"

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDocEditCommands.h"
#include "macro/MacroPlayback.h"
#include "macro/VelmacroRunner.h"
#include "platform/CommandRouting.h"
#include "platform/Paths.h"

namespace {

// Routes a drawing's program and macro commands to the command engine or to the attached runner.
// Run, exec, end and the start, stop and end of a recording begin and finish in one call through
// StartAndEnd, while the point commands 10370 and 10373 only start. The continue and started
// messages go straight to attachedRunner and do nothing when there is none. Pause and resume only
// set recordingPaused, which together with the recording flag, the file and the runner decides
// what the update handlers enable.
const MessageMapEntry<CTarvDoc> kMacroCommands[] = {
    OnCommandRange<CTarvDoc>(10001, 10010, &CTarvDoc::OnProgramButton),
    OnCommand<CTarvDoc>(10123, &CTarvDoc::OnRunProgram),
    OnUpdateCommand<CTarvDoc>(10123, &CTarvDoc::OnUpdateNoProgram),
    OnCommand<CTarvDoc>(10124, &CTarvDoc::OnMacroExec),
    OnUpdateCommand<CTarvDoc>(10124, &CTarvDoc::OnUpdateNoProgram),
    OnCommand<CTarvDoc>(10125, &CTarvDoc::OnEndProgram),
    OnUpdateCommand<CTarvDoc>(10125, &CTarvDoc::OnUpdateProgramRunning),
    OnCommand<CTarvDoc>(10361, &CTarvDoc::OnRunnerContinue),
    OnCommand<CTarvDoc>(10369, &CTarvDoc::OnRunnerStarted),
    OnCommand<CTarvDoc>(10370, &CTarvDoc::OnRunnerPoints),
    OnCommand<CTarvDoc>(10373, &CTarvDoc::OnStartPoint),
    OnCommand<CTarvDoc>(10362, &CTarvDoc::OnStartRecording),
    OnUpdateCommand<CTarvDoc>(10362, &CTarvDoc::OnUpdateNoProgram),
    OnCommand<CTarvDoc>(10363, &CTarvDoc::OnStopRecording),
    OnUpdateCommand<CTarvDoc>(10363, &CTarvDoc::OnUpdateStopRecording),
    OnCommand<CTarvDoc>(10365, &CTarvDoc::OnResumeRecording),
    OnCommand<CTarvDoc>(10366, &CTarvDoc::OnPauseRecording),
    OnCommand<CTarvDoc>(10367, &CTarvDoc::OnEndRecording),
    MessageMapEnd<CTarvDoc>(),
};

void StartAndEnd(CTarvDoc& doc, uint16_t id)
{
    StartCommand(doc, MakeStartWord(StartCompletesRunning, id), GetTarvApp());
    EndCommand(id, EndExecute, 0, doc);
}

} // namespace

const MessageMapEntry<CTarvDoc>* GetMacroCommandMap()
{
    return kMacroCommands;
}

void CTarvDoc::OnRunProgram()
{
    StartAndEnd(*this, 10123);
}

void CTarvDoc::OnMacroExec()
{
    StartAndEnd(*this, 10124);
}

void CTarvDoc::OnProgramButton(uint16_t id)
{
    static const char kNames[] = "123456789A";
    std::string name = "BASIC-";
    name += kNames[id - 10001];
    name += ".VMC";
    // The program directory, not wherever the program happened to start; any letter case.
    const std::string& directory = GetTarvApp().VelmacroDir;
    std::string path = directory.empty() ? name : directory + "/" + name;
    // When no file matches, the path stays as it was built and the command is started with it all
    // the same.
    if (std::optional<std::string> found = FindFileIgnoringCase(path))
        path = *found;
    // The button borrows the id of Run. The path goes on the parameter line after the start and
    // before the end, cut to 255 characters.
    StartCommand(*this, MakeStartWord(StartCompletesRunning, 10123), GetTarvApp());
    SetParameterLine(path.substr(0, 255).c_str());
    EndCommand(10123, EndExecute, 0, *this);
}

void CTarvDoc::OnEndProgram()
{
    // The document's program is ended before command 10125 is started.
    EndDocumentProgram(*this);
    StartAndEnd(*this, 10125);
}

void CTarvDoc::OnRunnerContinue()
{
    if (attachedRunner != nullptr)
        attachedRunner->OnContinue();
}

void CTarvDoc::OnRunnerStarted()
{
    if (attachedRunner != nullptr)
        attachedRunner->OnCommandStarted(GetRunningCommand());
}

void CTarvDoc::OnRunnerPoints()
{
    StartCommand(*this, MakeStartWord(StartCompletesRunning, 10370), GetTarvApp());
}

void CTarvDoc::OnStartPoint()
{
    StartCommand(*this, MakeStartWord(StartCompletesRunning, 10373), GetTarvApp());
}

void CTarvDoc::OnUpdateNoProgram(CCmdUI& ui)
{
    // Shared by Run, exec and start recording: an attached runner disables all three, and so does
    // a recording that has both its flag and its file.
    ui.Enable(attachedRunner == nullptr && !(recordingOn && macroRecordingFile));
}

void CTarvDoc::OnUpdateProgramRunning(CCmdUI& ui)
{
    ui.Enable(attachedRunner != nullptr);
}

void CTarvDoc::OnStartRecording()
{
    StartAndEnd(*this, 10362);
}

void CTarvDoc::OnStopRecording()
{
    StartAndEnd(*this, 10363);
}

void CTarvDoc::OnEndRecording()
{
    StartAndEnd(*this, 10367);
}

void CTarvDoc::OnResumeRecording()
{
    recordingPaused = 0;
}

void CTarvDoc::OnPauseRecording()
{
    recordingPaused = 1;
}

void CTarvDoc::OnUpdateStopRecording(CCmdUI& ui)
{
    // Stop is offered only for a paused recording, so the flag, the file and the pause must all be
    // set.
    ui.Enable(recordingOn && macroRecordingFile && recordingPaused);
}
