// The templates of the command dialogs: controls in rows, in dialog units.
#include <vector>

#include "commands/CommandDialogs.h"
#include "dialogs/DialogButtonTemplates.h"
#include "dialogs/OptionDialogTemplates.h"

namespace {

using K = ControlKind;

// Holds the command dialogs' layouts as constant data and finds one by its id, trying the table
// here before the option dialogs' templates. Small helpers build the common controls, so that a
// table entry reads as a list of labels, edits, checks and radios in display order. The numbers
// closing an entry are the control counts at which rows end: {2, 4, 6, 7} puts three label and
// edit pairs on rows of their own, then the check box, then the buttons. An empty list leaves one
// single row.
ControlTemplate L(const char* text, int id = -1, unsigned flags = 0)
{
    return {id, K::Label, text, 0, flags};
}
ControlTemplate E(int id, unsigned flags = 0, int width = 60)
{
    // Flags come before the width, so an edit that needs only another width has to pass 0 first,
    // as in E(6114, 0, 120).
    return {id, K::Edit, "", width, flags};
}
ControlTemplate C(int id, const char* text)
{
    // Takes no flags: a check box that starts hidden, such as 6122, is written out in full in the
    // table.
    return {id, K::Check, text, 0, 0};
}
ControlTemplate Rd(int id, const char* text, unsigned flags = 0)
{
    // CtlGroup goes on the first radio of a run and marks where a new choice begins. In 4057 it
    // separates 6204 and 6205 from 6206 and 6207, which are chosen independently.
    return {id, K::Radio, text, 0, flags};
}
using dialog_buttons::Cancel;
using dialog_buttons::Ok;

// The table is built on the first call and not changed afterwards, so pointers to its entries stay
// valid while the program runs. Control ids need to be unique only within one template: 6130
// appears in 4024, 4025 and 4026.
const std::vector<DialogTemplate>& Templates()
{
    // Some texts are split after a hex escape because the escape would take in a following letter
    // from a to f as another digit: "Gro\xDF" and "e" must stay apart, while "Bema\xDFung" can
    // stand whole since u is no hex digit. Templates 4035 and 4050 write out their buttons 1 and
    // 2, as Ok() and Cancel() build plain buttons and not owner-drawn ones.
    static const std::vector<DialogTemplate> templates = {
        {4024,
         "Tarvendix 3D - Punkt absolut",
         160,
         80,
         {L("X:"), E(6129), L("Y:"), E(6128), L("Z:"), E(6127), C(6130, "&Nur Cursor bewegen"),
          Ok(), Cancel()},
         {2, 4, 6, 7}},
        {4025,
         "Tarvendix 3D - Punkt relativ",
         160,
         80,
         {L("X:"), E(6131), L("Y:"), E(6132), L("Z:"), E(6133), C(6130, "&Nur Cursor bewegen"),
          Ok(), Cancel()},
         {2, 4, 6, 7}},
        {4026,
         "Tarvendix 3D - Punkt polar",
         180,
         100,
         {L("&Distanz:"), E(6134), L("&Winkel:"), E(6135), Rd(6136, "XY-Ebene", CtlGroup),
          Rd(6137, "YZ-Ebene"), Rd(6138, "XZ-Ebene"), C(6130, "&Nur Cursor bewegen"), Ok(),
          Cancel()},
         {2, 4, 7, 8}},
        {4033,
         "Zeichnungseinheiten",
         160,
         50,
         {L("Neue Distanz:"), E(6155, CtlHidden), Ok(), Cancel()},
         {2}},
        {4034,
         "Cursorschrittweite",
         180,
         60,
         {L("&Gro\xDF"
            "e Cursorschrittweite:"),
          E(6157), L("&Kleine Cursorschrittweite:"), E(6156), Ok(), Cancel()},
         {2, 4}},
        {4055,
         "Cursorrastergr\xF6\xDF"
         "e",
         160,
         50,
         {L("&Cursorrastergr\xF6\xDF"
            "e:"),
          E(6199, CtlHidden), Ok(), Cancel()},
         {2}},
        {4038,
         "Extrusion-Skalierung",
         186,
         156,
         {{6159, K::ListBox, "", 170, 0}, L("&Skalierung:"), E(6158), Ok(), Cancel()},
         {1, 3}},
        {4057,
         "Shading",
         172,
         155,
         {L("Shading-Typ"), Rd(6204, "&Fein", CtlGroup), Rd(6205, "&Grob"), L("Bereich"),
          Rd(6206, "&Voll", CtlGroup), Rd(6207, "&Sektion"), L("Anzeigen"),
          C(6208, "&Textelemente"), C(6209, "&Bema\xDFungselemente"), Ok(), Cancel()},
         {3, 6, 9}},
        {4058,
         "Verdeckte Linie entfernen",
         172,
         111,
         {L("Bereich"), Rd(6206, "&Voll", CtlGroup), Rd(6207, "&Sektion"), L("Anzeigen"),
          C(6208, "&Textelemente"), C(6209, "&Bema\xDFungselemente"), Ok(), Cancel()},
         {3, 6}},
        {4064,
         "Tarvendix 3-D",
         186,
         63,
         {L("Oberfl\xE4"
            "che:"),
          E(6363), L("Volumen:", 6365), E(6364), Ok(), Cancel("Cancel")},
         {2, 4}},
        {4065, "Tarvendix", 114, 52, {L("K\xFCrzeste Distanz:"), L("", 6380), Ok()}, {2}},
        {6486,
         "Text Content Edit",
         205,
         53,
         {L("Text:", 6485), E(6486, 0, 150), Ok(), Cancel("Cancel")},
         {2}},
        {4030,
         "",
         421,
         16,
         {L("Text:"),
          E(6114, 0, 120),
          {6115, K::DropList, "", 80, 0},
          L("H:"),
          E(6116, 0, 36),
          L("W:"),
          E(6119, 0, 30),
          {6117, K::DropList, "", 40, CtlHidden | CtlDisabled},
          {6121, K::DropList, "", 40, CtlHidden | CtlDisabled},
          {6122, K::Check, "&Vektorformat", 0, CtlHidden},
          {6152, K::OwnerButton, "", 20, CtlHidden}},
         {}},
        {4031,
         "",
         283,
         15,
         {{6525, K::Button, "Text", 30, 0},
          {6125, K::OwnerList, "", 60, 0},
          {6167, K::OwnerButton, "GAP", 20, CtlHidden},
          E(6123, CtlHidden | CtlDisabled, 30),
          {6168, K::OwnerButton, "OVER", 20, CtlHidden},
          E(6124, CtlHidden | CtlDisabled, 30),
          {6126, K::DropList, "", 60, CtlHidden | CtlDisabled},
          {6122, K::Check, "Static", 0, CtlHidden}},
         {}},
        {4081,
         "Textformat",
         98,
         89,
         {L("Schriftart:"),
          {6115, K::DropList, "", 80, 0},
          L("Position:"),
          {6518, K::OwnerList, "", 60, 0},
          L("Textgr\xF6\xDF"
            "e:"),
          E(6116, 0, 40),
          {6526, K::DropList, "", 40, CtlHidden | CtlDisabled},
          {6527, K::DropList, "", 60, CtlHidden | CtlDisabled},
          {6513, K::Button, "Reverser Text", 0, 0}},
         {2, 4, 6, 8}},
        {4035, "", 348, 21, {{2, K::OwnerButton, "Cancel", 40, 0}}, {}},
        {4050,
         "",
         348,
         16,
         {L("&Ansicht:"),
          E(6190, 0, 90),
          {1, K::OwnerButton, "", 20, CtlDefault},
          {2, K::OwnerButton, "", 20, 0}},
         {}},
    };
    return templates;
}

} // namespace

const DialogTemplate* FindCommandDialogTemplate(int id)
{
    // Bound by reference because the address is returned; a copy would be gone when the loop ends.
    for (const DialogTemplate& t : Templates())
        if (t.id == id)
            return &t;
    // Reached only when no entry above has the id, so an id present in both tables resolves to the
    // one here.
    return FindOptionDialogTemplate(id);
}
