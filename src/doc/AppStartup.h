// Start-up and shut-down in the core: the command line, the profile's window placement and
// directories, and the command maps of the application, the document and the view.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/CommandRouting.h"
#include "platform/DeviceContext.h"

class CTarvApp;
class CTarvDoc;
class CTarvView;
class Profile;

// What the command line asks for. Only dash forms are switches: "/export/a.tw3" is a file.
struct CommandLineRequest {
    enum class Action { NewDrawing, Nothing, OpenFile };
    Action action = Action::NewDrawing;
    std::string path;
    bool embedding = false;  // "-Embedding"
    bool automation = false; // "-Automation"
};
CommandLineRequest ParseCommandLine(std::string_view line);
// The command line without its -Embedding and -Automation switches: the desktop program has
// no container to be embedded in, so such a start is an ordinary one.
std::string WithoutEmbeddingSwitches(std::string_view line);

// The main window's placement from section "Window Size".
struct StartPlacement {
    DCRect normal;
    int show = 0; // 0 normal, 1 maximised, 2 minimised without activation
    bool restoreMaximized = false;
};
StartPlacement ReadWindowPlacement(const Profile& profile, DCSize screen);

// The twelve "Directory" keys in the order start-up reads them, and in the order exit writes
// them (TextDir and IGESDir change places).
const std::array<const char*, 12>& DirectoryReadOrder();
const std::array<const char*, 12>& DirectoryWriteOrder();
std::string* DirectoryOfKey(CTarvApp& app, std::string_view key);
void ReadDirectories(CTarvApp& app, const Profile& profile);
void WriteDirectories(const CTarvApp& app, Profile& profile);

// The document's commands of this subsystem, as a routing target.
class CTarvDocCommands : public MessageMapTarget<CTarvDocCommands> {
public:
    explicit CTarvDocCommands(CTarvDoc& doc) : m_doc(doc) {}
    static const MessageMapEntry<CTarvDocCommands> kMessageMap[];

    void OnFileSave();
    void OnFileSaveAs();
    void OnFileSaveCopyAs();
    void OnFileClose();
    void OnRetrieve();
    void OnInsertDrawing();
    void OnFileExit();
    void OnFileUpdate();
    void OnUpdateNeedsEntity(CCmdUI& ui);
    void OnUpdateFileUpdate(CCmdUI& ui);

    // Then the document's own map (the command engine's handlers, CTarvDocCommands.cpp).
    bool OnCmdMsg(std::uint16_t id, int source) override;
    bool OnUpdateCmdMsg(CCmdUI& ui) override;
    bool HasCommandHandler(std::uint16_t id) const override;

private:
    CTarvDoc& m_doc;
};

class CTarvViewCommands : public MessageMapTarget<CTarvViewCommands> {
public:
    explicit CTarvViewCommands(CTarvView& view) : m_view(view) {}
    static const MessageMapEntry<CTarvViewCommands> kMessageMap[];

    void OnToggleScrollBars();
    void OnUpdateToggleScrollBars(CCmdUI& ui);

    // Then the view's own input commands (CTarvViewInput.cpp).
    bool OnCmdMsg(std::uint16_t id, int source) override;
    bool OnUpdateCmdMsg(CCmdUI& ui) override;
    bool HasCommandHandler(std::uint16_t id) const override;

private:
    CTarvView& m_view;
};

class CTarvAppCommands : public MessageMapTarget<CTarvAppCommands> {
public:
    static const MessageMapEntry<CTarvAppCommands> kMessageMap[];

    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    void OnAppExit();
    void OnFilePrintSetup(); // 57606
};

// Offers to save a changed drawing of its own (not an embedded one); false when the user
// cancels or the save fails, so the drawing must stay open.
bool SaveModifiedDrawing(CTarvDoc& doc);

// Routes a command the way the class library does: the active view, its document, then
// the application; false when no handler ran (or its update handler disabled it).
bool RouteDocumentCommand(CTarvView* view, std::uint16_t id, int source);
// The command's menu state on that route.
CCmdUI QueryDocumentCommand(CTarvView* view, std::uint16_t id);
// The states of many commands over one route (the bars' idle update).
std::vector<CCmdUI> QueryDocumentCommands(CTarvView* view, const std::vector<std::uint16_t>& ids);
