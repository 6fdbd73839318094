// The document's shading commands: Shade, QShade, their section forms, the shading options
// and the uniform-palette switch, with their message map.
#include "doc/CTarvDoc.h"

#include "commands/CommandEngine.h"
#include "doc/CTarvApp.h"
#include "handlers/CTarvDocShadeCommands.h"

namespace {

// Runs the shading commands, with Shade, QShade and their section forms sharing StartShading,
// which records the quality, starts the command and, for the whole-drawing forms, ends it at once.
// The section forms stay running after the start. The options and the uniform palette have their
// own start and end pairs.
constexpr std::uint16_t kShadeStartFlags = StartCompletesRunning | StartNoPane;

const MessageMapEntry<CTarvDoc> kShadeCommands[] = {
    OnCommand<CTarvDoc>(10013, &CTarvDoc::OnShade),
    OnUpdateCommand<CTarvDoc>(10013, &CTarvDoc::OnUpdateNeedsEntity),
    OnCommand<CTarvDoc>(10014, &CTarvDoc::OnQShade),
    OnUpdateCommand<CTarvDoc>(10014, &CTarvDoc::OnUpdateNeedsEntity),
    OnCommand<CTarvDoc>(10296, &CTarvDoc::OnQShadeSec),
    OnCommand<CTarvDoc>(10297, &CTarvDoc::OnShadeSec),
    OnCommand<CTarvDoc>(10299, &CTarvDoc::OnShadingOptions),
    OnCommand<CTarvDoc>(10105, &CTarvDoc::OnUniformPalette),
    OnUpdateCommand<CTarvDoc>(10105, &CTarvDoc::OnUpdateUniformPalette),
    MessageMapEnd<CTarvDoc>(),
};

void StartShading(CTarvDoc& doc, std::uint16_t id, std::int16_t quality, bool endNow)
{
    // Stored before EndCommand executes the shading: 1 for the Shade pair, 0 for the QShade pair.
    doc.shadingQuality = quality;
    StartCommand(doc, MakeStartWord(kShadeStartFlags, id), GetTarvApp());
    if (endNow)
        EndCommand(id, EndExecute, 0, doc);
}

} // namespace

const MessageMapEntry<CTarvDoc>* GetShadeCommandMap()
{
    return kShadeCommands;
}

void CTarvDoc::OnShade()
{
    StartShading(*this, 10013, 1, true);
}

void CTarvDoc::OnQShade()
{
    StartShading(*this, 10014, 0, true);
}

void CTarvDoc::OnShadeSec()
{
    StartShading(*this, 10297, 1, false);
}

void CTarvDoc::OnQShadeSec()
{
    StartShading(*this, 10296, 0, false);
}

void CTarvDoc::OnShadingOptions()
{
    StartCommand(*this, MakeStartWord(StartCompletesRunning, 10299), GetTarvApp());
    EndCommand(10299, EndExecute | EndFromStart, 0, *this);
}

void CTarvDoc::OnUniformPalette()
{
    uniformPalette = uniformPalette ? 0 : 1;
    // The palette is built only when the switch goes on, and before the command executes.
    // Switching off leaves the built palette as it is.
    if (uniformPalette)
        BuildPalette(nullptr, 0);
    // Started nested, unlike the other shading commands, so flipping the switch does not complete
    // a command already running.
    StartCommand(*this, MakeStartWord(StartNested, 10105), GetTarvApp());
    EndCommand(10105, EndExecute, 0, *this);
}

void CTarvDoc::OnUpdateUniformPalette(CCmdUI& ui)
{
    ui.SetCheck(uniformPalette != 0);
}
