// The pane templates: one row of controls each, in dialog units, in their left-to-right order.
#include <vector>

#include "commands/CommandDialogs.h"

namespace {

using K = ControlKind;

// Keeps the pane layouts as a fixed table and finds one by its id. Short helper functions each
// build one control, Pane wraps a row of them into a template, and PaneTemplates holds the
// finished list for the rest of the run. FindDialogTemplate searches that list first and hands
// other ids on to FindCommandDialogTemplate, so callers need not know where a template is kept.
constexpr unsigned kHid = CtlHidden | CtlDisabled;

// Takes the text first, unlike the other helpers. Labels left at -1 share that id, so a label that
// code has to address needs its own, such as 6196 in pane 4006.
ControlTemplate L(const char* text, int id = -1, unsigned flags = 0)
{
    return {id, K::Label, text, 0, flags};
}
// Flags come before the width, so a narrower field has to spell out its flags: E(6116, 0, 30).
ControlTemplate E(int id, unsigned flags = 0, int width = 40)
{
    return {id, K::Edit, "", width, flags};
}
ControlTemplate C(int id, const char* text, unsigned flags = 0)
{
    return {id, K::Check, text, 0, flags};
}
// The first button of a set carries CtlGroup and those after it do not, as with 6172, 6173 and
// 6174. A new button put in front must take the flag over.
ControlTemplate Rd(int id, const char* text, unsigned flags = 0)
{
    return {id, K::Radio, text, 0, flags};
}
// The template holds no list entries, only the place and a fixed width of 50.
ControlTemplate D(int id, unsigned flags = 0)
{
    return {id, K::DropList, "", 50, flags};
}
// A width of 0 stands for no width given; the arrow buttons of pane 4067 ask for 14.
ControlTemplate B(int id, const char* text, unsigned flags = 0, int width = 0)
{
    return {id, K::Button, text, width, flags};
}

// A pane's template: no caption, one row.
DialogTemplate Pane(int id, int width, int height, std::vector<ControlTemplate> controls)
{
    // The list is taken by value and moved on, so the controls are not copied a second time here.
    return {id, "", width, height, std::move(controls), {}};
}

// The table is built on the first call and reused afterwards. It must stay unchanged, because
// FindDialogTemplate gives out pointers to its elements.
const std::vector<DialogTemplate>& PaneTemplates()
{
    // A hex escape in a string takes in every hex digit that follows. That is why some texts are
    // split after \xE4 when a "c" comes next, and why the "e" after \xDF is written as \x65.
    // Control ids are unique only within a pane: 6158 is an edit field in 4036 and an owner-drawn
    // button in 4037. Controls with kHid start out both invisible and disabled.
    static const std::vector<DialogTemplate> templates = {
        Pane(4006, 359, 15,
             {L("&Zoomfaktor:", 6196), E(6064), C(6409, "&Permanente \xC4nderung", kHid)}),
        Pane(4007, 305, 16,
             {C(6078, "Vektorformat", kHid), L("Anzahl der Seiten:"), E(6082), D(6368, kHid)}),
        Pane(4008, 368, 22,
             {Rd(6076, "&Kreis", CtlGroup), Rd(6077, "&Scheibe"), Rd(6079, "&Vektorformat", kHid)}),
        Pane(4009, 368, 16,
             {C(6078, "Vektorformat", kHid), L("Radius:", 6202, kHid), E(6195, kHid),
              L("Angle:", 6203, kHid), E(6142, kHid)}),
        Pane(4010, 340, 16, {C(6078, "Vektorformat", kHid)}),
        Pane(4011, 348, 16,
             {L("Facettenanzahl   L\xE4ngs/Quer:"), E(6366, CtlDisabled), E(6367, CtlDisabled),
              D(6368, kHid)}),
        Pane(4012, 348, 16, {L("Wanddicke:"), E(6084)}),
        Pane(4076, 348, 16, {L("Facettenanzahl:"), E(6083), D(6368, kHid)}),
        Pane(4027, 368, 16, {L("&Kopien:"), E(6139), L("&Winkel:"), E(6142)}),
        Pane(4028, 348, 16,
             {L("&Kopien:"), E(6139), L("&Winkel:"), E(6142), L("&L\xE4nge:"), E(6143)}),
        Pane(4032, 134, 23,
             {L("&Pfeilgr\xF6\xDF\x65:"), E(6116, 0, 30), {6154, K::OwnerList, "", 60, 0}}),
        Pane(4036, 372, 16, {L("Extrusionskalierung:"), E(6158)}),
        Pane(4037, 372, 23, {{6158, K::OwnerButton, "SCALE", 40, 0}}),
        Pane(4040, 348, 16, {L("&Kopien:"), E(6139)}),
        Pane(4041, 348, 16,
             {L("&Kopien (Richtung  1):"), E(6169), L("K&opien (Richtung 2):"), E(6140)}),
        Pane(4042, 373, 16,
             {L("&Kopien (Richtung 1):"), E(6169), L("K&opien (Richtung 2):"), E(6140),
              L("Ko&pien (Richtung 3):"), E(6141)}),
        Pane(4043, 373, 16,
             {L("&Drehwinkel:"), E(6171), L("Dreh&achse:"), Rd(6172, "X", CtlGroup), Rd(6173, "Y"),
              Rd(6174, "Z")}),
        Pane(4044, 186, 19, {C(6178, "&K\xFCrzere Seite trimmen")}),
        Pane(4045, 344, 16,
             {L("Skalierungsfaktoren:"), L("X:"), E(6180), L("Y:"), E(6181), L("Z:"), E(6182),
              B(6528, "OK")}),
        Pane(4046, 372, 16,
             {L("Spiegelachse:"), Rd(6183, "X-Achse", CtlGroup), Rd(6184, "Y-Achse"),
              Rd(6185, "Z-Achse")}),
        Pane(4047, 348, 16,
             {C(6187, "&3D-Quader verwenden"), C(6188, "Nur &Endpunkte verkn\xFCpfen"),
              C(6189, "&Nur markierte Elemente", kHid)}),
        Pane(4049, 368, 16,
             {C(6187, "&3D-Quader verwenden"), C(6189, "&Nur markierte Sektion strecken", kHid)}),
        Pane(4051, 300, 16, {L("&Unterbrechungen:"), E(6192), L("&Segmente:"), E(6191)}),
        Pane(4052, 187, 18, {L("Radius:"), E(6195)}),
        Pane(4053, 300, 16,
             {L("&Fl\xE4"
                "chen l\xE4ngs:"),
              E(6193), L("&quer:"), E(6194)}),
        Pane(4054, 186, 21, {L("&L\xE4nge:"), E(6198)}),
        Pane(4056, 380, 16,
             {L("&Radius:"), E(6195), Rd(6200, "R&und", CtlGroup), Rd(6201, "&Spitz")}),
        Pane(4063, 348, 16, {C(6189, "&Nur markierte Elemente", kHid)}),
        Pane(4067, 358, 20,
             {L("Bild 1 / 0", 6373),
              L("Bilder:"),
              E(6362, 0, 30),
              B(6374, "<", 0, 14),
              B(6375, ">", 0, 14),
              {6376, K::OwnerButton, "", 20, 0},
              B(6370, "\xC4ndern"),
              B(6371, "Hinzu"),
              B(6372, "Entf"),
              {1, K::OwnerButton, "", 20, 0},
              {2, K::OwnerButton, "", 20, 0}}),
        Pane(4069, 186, 22,
             {L("&Fl\xE4"
                "chenbreite:"),
              E(6384)}),
        Pane(4070, 200, 16, {L("&Fasentiefe:"), E(6400)}),
        Pane(4071, 200, 16, {L("&Radius:"), E(6401)}),
        Pane(4072, 260, 16, {L("&Radius:"), E(6402), L("&Facetten:"), E(6403)}),
        Pane(4073, 320, 16,
             {L("Radius &1:"), E(6404), L("Radius &2:"), E(6405), L("&Facetten:"), E(6406)}),
    };
    return templates;
}

} // namespace

const DialogTemplate* FindDialogTemplate(int id)
{
    // The loop variable has to be a reference: the returned address must point into the static
    // table, not to a copy that ends with the loop. The first match wins, so a pane id entered
    // twice would hide the later entry.
    for (const DialogTemplate& t : PaneTemplates())
        if (t.id == id)
            return &t;
    // Reached only when no pane has the id, so a pane takes precedence over a command dialog with
    // the same number.
    return FindCommandDialogTemplate(id);
}
