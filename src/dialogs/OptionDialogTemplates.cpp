// The lighting, view-parameter, options-page and move-to-layer templates, in dialog units.
#include "dialogs/OptionDialogTemplates.h"

#include <string>
#include <vector>

#include "dialogs/DialogButtonTemplates.h"
#include "platform/DialogControls.h"

namespace {

using K = ControlKind;

// The helpers L, E, S, C and B fill the same five values in the same order: id, kind, text, width,
// flags. Labels that need no id of their own share -1, so -1 does not identify a control.
ControlTemplate L(const char* text, int id = -1, int width = 0, unsigned flags = 0)
{
    return {id, K::Label, text, width, flags};
}
ControlTemplate E(int id, int width = 40, unsigned flags = 0)
{
    return {id, K::Edit, "", width, flags};
}
// A spin stands directly behind its edit in the control lists below.
ControlTemplate S(int id, unsigned flags = 0)
{
    return {id, K::MicroScroll, "", 0, flags};
}
ControlTemplate C(int id, const char* text, int width = 0)
{
    return {id, K::Check, text, width, 0};
}
ControlTemplate B(int id, const char* text, int width = 0)
{
    return {id, K::Button, text, width, 0};
}
using dialog_buttons::Cancel;
using dialog_buttons::Ok;

// Eight rows of on flag, intensity, horizontal and vertical angle, each edit with its spin;
// the lighting dialog and the options page share the ids.
void AddLightRows(DialogTemplate& t, int headId)
{
    // A row break is the index of the first control of a new row, so it is pushed before that
    // row's controls. In an empty template the heading gives 0 and the eight light rows give 4,
    // 11, 18 and so on up to 53.
    t.rowBreaks.push_back(int(t.controls.size()));
    t.controls.push_back(L("Lichtquellen:", headId, 50));
    t.controls.push_back(L("&Intensit\xE4t:", -1, 48));
    t.controls.push_back(L("&Hor. Winkel:", -1, 48));
    t.controls.push_back(L("&Ver. Winkel:", -1, 48));
    static const char* const names[8] = {"Quelle #1", "Quelle #2", "Quelle #3", "Quelle #4",
                                         "Quelle #5", "Quelle #6", "Quelle #7", "Quelle #8"};
    for (int i = 0; i < 8; ++i) {
        t.rowBreaks.push_back(int(t.controls.size()));
        // Each kind of control has a block of eight consecutive ids, and the blocks adjoin: checks
        // 6268 to 6275, intensity edits from 6276, their spins from 6284. Source #3 (i = 2) gets
        // 6270, 6278, 6286, 6294, 6302, 6310 and 6318. A ninth row would reuse 6276, the first
        // edit.
        t.controls.push_back(C(6268 + i, names[i], 50));
        t.controls.push_back(E(6276 + i, 36));
        t.controls.push_back(S(6284 + i));
        t.controls.push_back(E(6292 + i, 36));
        t.controls.push_back(S(6300 + i));
        t.controls.push_back(E(6308 + i, 36));
        t.controls.push_back(S(6316 + i));
    }
}

DialogTemplate LightsTemplate()
{
    // The two empty lists are the controls and the row breaks; the code below fills them together.
    DialogTemplate t{4014, "Beleuchtung", 240, 200, {}, {}};
    AddLightRows(t, -1);
    // The ambient row starts at index 60, after 4 heading controls and 8 times 7. OK and Cancel
    // stay in it because no break precedes them.
    t.rowBreaks.push_back(int(t.controls.size()));
    t.controls.push_back(L("&Umgebung:", -1, 50));
    // 6351 and 6352 are also on the Material page, so such an id is unique only within its
    // template.
    t.controls.push_back(E(6351, 36));
    t.controls.push_back(S(6352));
    t.controls.push_back(Ok());
    t.controls.push_back(Cancel());
    return t;
}

DialogTemplate ViewParamTemplate()
{
    // The breaks at the end are counted by hand: 4 is the eye label, 8 the projection, 10 the
    // angles, 19 the eye distance, 22 the buttons, and 26, 30 and 34 the detail rows. Inserting a
    // control means raising every break behind it by one. The hidden labels 6074 and 6075 stand
    // directly before and after the detail rows and have to keep those places.
    return {4005,
            "Ansichtsparameter",
            260,
            160,
            {L("&Ziel X, Y, Z:", -1, 60), E(6033, 50), E(6034, 50), E(6035, 50),
             L("&Auge X, Y, Z:", -1, 60), E(6042, 50), E(6043, 50), E(6044, 50),
             L("&Projektion:", -1, 60), {6065, K::DropList, "", 80, 0},
             L("A&zimut:", -1, 60), E(6066, 40), S(6031), L("&Elevation:"), E(6067, 40), S(6032),
             L("&Rollen:"), E(6070, 40), S(6068),
             L("Augen&distanz:", -1, 60), E(6026, 60), S(6027),
             Ok(), Cancel(), B(6073, "Detail>>", 50), L("", 6074, 0, CtlHidden),
             L("&Richtung X, Y, Z:", 6076, 60), E(6036, 50), E(6037, 50), E(6038, 50),
             L("&Oben X, Y, Z:", 6077, 60), E(6039, 50), E(6040, 50), E(6041, 50),
             L("&Kameradistanzen:", 6078, 60), E(6071, 50), E(6072, 50), L("", 6075, 0, CtlHidden)},
            {4, 8, 10, 19, 22, 26, 30, 34}};
}

DialogTemplate MoveLayerTemplate()
{
    // Index 1 puts the list in the second row and index 2 puts OK and Cancel in the third. The
    // list has the same id, 6386, as the one on the Layer page.
    return {4074,
            "Layer verschieben",
            140,
            150,
            {L("", 6399, 120), {6386, K::ListBox, "", 120, 0}, Ok(), Cancel()},
            {1, 2}};
}

DialogTemplate OptionsFrameTemplate()
{
    // The frame holds no page controls; those come from OptionsPageTemplate. The break at 2
    // separates the two hidden labels from the buttons.
    return {4059,
            "Optionen",
            330,
            220,
            {L("", 6225, 0, CtlHidden), L("", 6226, 0, CtlHidden), Ok(), Cancel()},
            {2}};
}

std::vector<DialogTemplate> PageTemplates()
{
    // The order of the pushes matters: OptionsPageTemplate picks a page by its position and does
    // not look at the id, so page n must be the n-th one pushed.
    std::vector<DialogTemplate> pages;
    // Heading at index 0, then two checks in each row: 1 and 2, 3 and 4, up to 9 and 10.
    pages.push_back({1,
                     "",
                     320,
                     150,
                     {L("Anzeigen", 6236), C(6237, "&Befehlszeile", 90),
                      C(6238, "&Koordinatenleiste"), C(6239, "&Statuszeile", 90),
                      C(6240, "&Haupt-Toolbox"), C(6241, "&Ansicht-Toolbox", 90),
                      C(6242, "&Fang-Toolbox"), C(6243, "&Material-Toolbox", 90),
                      C(6244, "&Farbpalette"), C(6245, "&Tooltips", 90),
                      C(6246, "&Rollbalken")},
                     {1, 3, 5, 7, 9}});
    // The size labels are split before "e:" because e is a hex digit and would be taken into the
    // escape of the character before it. Button 6435 has no text; it is the one OnGridColor opens
    // the palette for.
    pages.push_back({2,
                     "",
                     320,
                     150,
                     {L("Allgemeine Optionen", 6420), C(6421, "&Bitmap-Darstellung"),
                      C(6422, "&Fadenkreuz"), C(6423, "Cursor&raster"),
                      L("&Cursorrastergr\xF6\xDF"
                        "e:",
                        6424, 90),
                      E(6425, 60), L("Anzeigeoptionen", 6426), C(6427, "B&ildschirmraster"),
                      L("Bildschirmraster-Gr&\xF6\xDF"
                        "e:",
                        6428, 90),
                      E(6429, 60), L("Bildschirmraster-&Ausdehnung:", 6430, 90), E(6431, 60),
                      L("Bildschirmraster-&Ebene:", 6433, 90), {6432, K::DropList, "", 60, 0},
                      L("Bildschirmraster-&Farbe:", 6434, 90), B(6435, "", 30)},
                     {1, 4, 6, 7, 8, 10, 12, 14}});
    // Each edit's id is its label's plus 4: label 6248 belongs to edit 6252, label 6251 to edit
    // 6255.
    pages.push_back({3,
                     "",
                     320,
                     150,
                     {L("Spalten der Toolboxen", 6247), L("&Befehle:", 6248, 60), E(6252),
                      L("&Ansicht:", 6249, 60), E(6253), L("&Farben:", 6250, 60), E(6254),
                      L("F&ang:", 6251, 60), E(6255)},
                     {1, 3, 5, 7}});
    // The layer handlers of COptionsDialog look up 6386 (list), 6387 and 6388 (flags) and 6389
    // (name) by number, and the colour popup opens at 6392. A changed id has to change there too.
    pages.push_back({4,
                     "",
                     320,
                     150,
                     {L("Layer", 6385), {6386, K::ListBox, "", 110, 0},
                      C(6387, "&Sichtbar"), C(6388, "&Editierbar"), L("&Name:", 6390), E(6389, 90),
                      C(6391, "&Alle Layer"), B(6392, "&Farbe..."), B(6393, "&L\xF6schen"),
                      B(6394, "&W\xE4hlen"), B(6395, "&Verschieben..."),
                      B(6396, "S&peichern..."), B(6397, "Layer nach Fa&rbe"),
                      L("", 6398, 0, CtlHidden)},
                     {1, 2, 4, 6, 7, 10}});
    // Edit and spin ids follow no fixed distance here: diffuse is 6347 with 6342, texture size
    // 6346 with 6345. Take the pairs from the order in the list, not from arithmetic.
    pages.push_back({5,
                     "",
                     320,
                     150,
                     {L("Material", 6331), {6339, K::ListBox, "", 90, 0},
                      {6354, K::OwnerButton, "", 60, 0}, B(6340, "&Vorschau"),
                      L("&Name:", 6332, 50), E(6350, 80), {6359, K::Button, "", 20, 0},
                      L("&Umgebung:", 6333, 50), E(6351, 30), S(6352),
                      L("&Diffus:", 6334, 40), E(6347, 30), S(6342),
                      L("&Spiegelung:", 6335, 50), E(6348, 30), S(6343),
                      L("&Glanz:", 6336, 40), E(6349, 30), S(6344),
                      L("Te&xtur:", 6337, 50), {6353, K::DropList, "", 60, 0},
                      L("&Gr\xF6\xDF"
                        "e:",
                        6338, 40),
                      E(6346, 30), S(6345), L("Material bearbeiten:", 6360),
                      B(6355, "&Neu"), B(6356, "&L\xF6schen"), B(6357, "&Speichern..."),
                      B(6358, "\xD6&" "ffnen..."), L("", 6341, 0, CtlHidden),
                      L("", 6361, 0, CtlHidden)},
                     {1, 4, 7, 13, 19, 25, 30}});
    {
        // The page starts empty, so the row indexes count from 0 as in the lighting dialog. Unlike
        // there, the heading has an id, 6263, and no ambient row follows.
        DialogTemplate lights{6, "", 320, 150, {}, {}};
        AddLightRows(lights, 6263);
        pages.push_back(lights);
    }
    pages.push_back({7,
                     "",
                     320,
                     150,
                     {L("Shading", 6324), C(6325, "&Standardpalette"),
                      C(6326, "&Gl\xE4tten neuer Elemente")},
                     {1, 2}});
    // The heading is index 0; each label and its edit then form a row, starting at 1, 3 and 5.
    pages.push_back({8,
                     "",
                     320,
                     150,
                     {L("Cursor", 6256), L("Cursor&schritt:", 6257, 90), E(6259, 60),
                      L("&Feiner Cursorschritt:", 6258, 90), E(6260, 60),
                      L("&3D-Cursorgr\xF6\xDF"
                        "e:",
                        6261, 90),
                      E(6262, 60)},
                     {1, 3, 5}});
    return pages;
}

} // namespace

const DialogTemplate* FindOptionDialogTemplate(int id)
{
    // Built once, on the first call, and never changed afterwards, so the returned pointers stay
    // valid until the program ends. Callers do not own them.
    static const std::vector<DialogTemplate> templates = {
        LightsTemplate(), ViewParamTemplate(), MoveLayerTemplate(), OptionsFrameTemplate()};
    for (const DialogTemplate& t : templates)
        if (t.id == id)
            return &t;
    return nullptr;
}

const DialogTemplate* OptionsPageTemplate(int page)
{
    static const std::vector<DialogTemplate> pages = PageTemplates();
    // Pages count from 1: page 8 is element 7, while 0 and 9 give null. The check has to come
    // before the subtraction and the conversion to an unsigned index.
    if (page < 1 || page > int(pages.size()))
        return nullptr;
    return &pages[std::size_t(page - 1)];
}
