// The document's program and recording commands: End program, the runner's messages (10369
// by the map, 10361 by the command table) and the recording tool box's buttons.
#include "handlers/CTarvDocMacroCommands.h"

#include "doc/CTarvDoc.h"

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "handlers/CTarvDocEditCommands.h"
#include "macro/MacroPlayback.h"
#include "macro/MacroRecorder.h"
#include "macro/VelmacroRunner.h"
#include "platform/CommandRouting.h"

namespace {

// 10369 is sent while a level is entered: it needs no table row of its own.
const MessageMapEntry<CTarvDoc> kMacroCommands[] = {
    OnCommand<CTarvDoc>(10369, &CTarvDoc::OnRunnerStarted),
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

void OnEndProgramCommand(CTarvDoc& doc, std::uint16_t)
{
    EndDocumentProgram(doc);
    // A command the user chose while the program ran came before this post: it goes on.
    const std::uint16_t running = doc.GetRunningCommand();
    if (running != 0 && running != kCmdSelectMode) {
        StartCommand(doc, MakeStartWord(StartNested, 10125), GetTarvApp());
        // A full stack refuses the nested start: ending then would end the user's command.
        if (doc.GetRunningCommand() == 10125)
            EndCommand(10125, EndExecute, 0, doc);
        return;
    }
    StartAndEnd(doc, 10125);
}

void OnRunnerContinueCommand(CTarvDoc& doc, std::uint16_t)
{
    if (doc.attachedRunner != nullptr)
        doc.attachedRunner->OnContinue();
}

void CTarvDoc::OnRunnerStarted()
{
    if (attachedRunner != nullptr)
        attachedRunner->OnCommandStarted(GetRunningCommand());
}

void OnRecordingToolCommand(CTarvDoc& doc, std::uint16_t id)
{
    if (id == 10365)
        doc.recordingPaused = 0;
    else if (id == 10366)
        doc.recordingPaused = 1;
    else if (id == 10367)
        StartAndEnd(doc, 10367);
    else if (id == 10368)
        RunMacroOptionsDialog();
}
