// The options dialog's Material page: the list, the parameters, new and deleted materials,
// material files and the rendered preview sphere.
#include <cmath>
#include <cstring>

#include "commands/CommandEngine.h"
#include "dialogs/COptionsDialog.h"
#include "dialogs/CPalettePopupDlg.h"
#include "display/Bitmaps.h"
#include "display/CTarvShade.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/ViewCameraSnapshot.h"
#include "modelling/CTarvCmdSave.h"
#include "platform/ByteIO.h"
#include "platform/CNumbers.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/PaneWindow.h"

namespace {

// BuildPreviewSphere stamps this value on the sphere's entities and RemovePreviewSphere passes it
// on to take them out again. OnDeleteMaterial masks entity flags with the same bits, so the sphere
// does not count as a user of a material.
constexpr std::uint8_t kPreviewState = 0xFE;

// The view's camera centred on the preview control: the control's centre is the target's
// place on the screen.
void PointAtControl(CTarvView& view, DCSize control)
{
    // Both callers take a ViewCameraSnapshot before this call and restore it afterwards, because
    // the centre, the display flag and the matrix are overwritten here.
    view.SavePreviousView();
    // The halves are integer divisions made before the conversion: a control 75 wide gives 37.0,
    // the same centre BuildPreviewSphere computes for its first point.
    view.windowCenterX = double(control.cx / 2);
    view.windowCenterY = double(control.cy / 2);
    view.bitmapDisplay = 1;
    view.BuildViewMatrix();
}

// CR, LF and the pair CR LF each end one line, and blank lines are kept, so that line numbers in a
// material file stay true: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            // The LF of a CR LF pair is skipped, otherwise it would count as a second, blank line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    // Only text after the last line end makes a further line, so "a\n" gives one line and an empty
    // text gives none.
    if (open)
        lines.push_back(line);
    return lines;
}

// Cuts the line to 255 characters, drops everything from the first semicolon, then converts the
// pieces between blanks, commas and tabs. Runs of separators give no empty entries: "12, 7 ;x"
// yields 12 and 7.
std::vector<double> SplitNumbers(std::string line)
{
    if (line.size() > 255)
        line.resize(255);
    if (std::size_t semi = line.find(';'); semi != std::string::npos)
        line.resize(semi);
    std::vector<double> numbers;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty())
            numbers.push_back(AtofC(piece));
        piece.clear();
    };
    for (char c : line) {
        if (c == ' ' || c == ',' || c == '\t')
            flush();
        else
            piece += c;
    }
    // The last number has no separator behind it, so it is still waiting in piece here.
    flush();
    return numbers;
}

// The material file dialogs: *.MAT first, then every file.
FileDialogRequest MaterialFileRequest(const char* title, bool mustExist)
{
    FileDialogRequest request;
    request.title = title;
    request.filters = {{"Material (*.MAT)", "*.MAT"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = "MAT";
    // Opening passes true and saving passes false, as a file to be saved may be new.
    request.mustExist = mustExist;
    return request;
}

// The Material page's fields as a material file holds them.
MaterialFileValues MaterialFileValuesOf(const COptionsDialog& d)
{
    MaterialFileValues v;
    v.byte0 = d.matByte0, v.byte1 = d.matByte1, v.byte2 = d.matByte2, v.byte3 = d.matByte3;
    v.pattern = d.matPattern, v.scale = d.matScale, v.byte9 = d.matByte9;
    v.byte10 = d.matByte10;
    v.color = d.materialColor;
    return v;
}

} // namespace

// Builds 19 lines: the eight parameters, two lines of fixed numbers and sixteen shades of the
// colour. ParseMaterialFile reads back only the first line and the fourth, so the order of the
// parameters and the place of the first shade must change in both functions together.
std::string FormatMaterialFile(const MaterialFileValues& v)
{
    // byte3 comes before byte2 and is divided by 20 where the others are divided by 100, so a
    // byte3 of 10 and a byte0 of 50 are both written as 0.5000. byte2 goes out unscaled, but as a
    // double because its format is %1.4f.
    std::string out = FormatC("%1.4f %1.4f %1.4f %1.4f %d %1.4f %1.4f %1.4f\r\n", v.byte0 / 100.0,
                              v.byte1 / 100.0, v.byte3 / 20.0, double(v.byte2), v.pattern,
                              v.scale / 100.0, v.byte9 / 100.0, v.byte10 / 100.0);
    out += FormatC("%d %d\r\n", 1, 49);
    out += FormatC("%d\r\n", 16);
    // Red is in the lowest byte, then green, then blue; the top byte of the colour is not written.
    const int r = int(v.color & 0xFF), g = int((v.color >> 8) & 0xFF),
              b = int((v.color >> 16) & 0xFF);
    // Each shade is 9 darker than the one before and stops at 0. From 200 100 20 the second line
    // is 191 91 11 and the fourth is 173 73 0. The first, with i at 0, is the colour itself, which
    // is the one ParseMaterialFile takes.
    for (int i = 0; i < 16; ++i)
        out += FormatC("%d %d %d\r\n", std::max(0, r - 9 * i), std::max(0, g - 9 * i),
                       std::max(0, b - 9 * i));
    return out;
}

// Returns false for fewer than four lines or a parameter out of range, and then leaves values as
// it was. A first line with fewer than eight numbers is accepted: the missing ones keep what the
// caller put into values.
bool ParseMaterialFile(std::string_view text, MaterialFileValues& values)
{
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 4)
        return false;
    const std::vector<double> n = SplitNumbers(lines[0]);
    // Everything is read into a copy, so a failure at a later number cannot leave the caller with
    // half of the file.
    MaterialFileValues read = values;
    // These undo the divisors of FormatMaterialFile, in the same order, with byte3 ahead of byte2
    // in the field table as well.
    const double factor[8] = {100.0, 100.0, 20.0, 1.0, 1.0, 100.0, 100.0, 100.0};
    int* field[8] = {&read.byte0, &read.byte1,  &read.byte3, &read.byte2,
                     &read.pattern, &read.scale, &read.byte9, &read.byte10};
    for (std::size_t i = 0; i < 8 && i < n.size(); ++i) {
        // The fraction is dropped before the range check: 0.37 for byte3 becomes 7.4 and then 7.
        const double scaled = std::trunc(factor[i] * n[i]);
        // Checked against the page's ranges before anything changes: nothing wraps.
        const double high = i == 4 ? 5.0 : 100.0;
        // Written as a negated condition so that a NaN, for which both comparisons are false, is
        // rejected too. Index 4 is the pattern, whose limit of 5 fits the six names
        // InitMaterialPage puts in its list.
        if (!(scaled >= 0.0 && scaled <= high))
            return false;
        *field[i] = int(scaled);
    }
    // The first shade line holds the full colour. With fewer than three numbers on it the caller's
    // colour stays.
    const std::vector<double> shade = SplitNumbers(lines[3]);
    if (shade.size() >= 3) {
        auto low8 = [](double c) {
            // The clamp keeps huge numbers within what a 64-bit integer holds, as converting a
            // larger double would be undefined. The mask then keeps the low eight bits, so 300
            // becomes 44 and -1 becomes 255.
            return std::uint32_t(std::int64_t(std::trunc(std::clamp(c, -1e15, 1e15)))) & 0xFFu;
        };
        // The top byte is the one LoadMaterialFields also sets, so a colour from a file has the
        // same form as one from the document.
        read.color = 0x02000000 | low8(shade[0]) | (low8(shade[1]) << 8) | (low8(shade[2]) << 16);
    }
    values = read;
    return true;
}

// Takes the part after the last separator and cuts it at its first dot, so "C:\a.b\oak.old.MAT"
// gives "oak". The folder has to go first, or the dot in "a.b" would end the name.
std::string MaterialNameOfPath(const std::string& path)
{
    std::string name = path;
    if (std::size_t slash = name.find_last_of("/\\:"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (std::size_t dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    return name;
}

// ---- the page ----

void COptionsDialog::FillMaterialList()
{
    CTarvDoc* doc = Doc();
    ControlState& list = m_controls[6339];
    // The list is emptied even without a document, so no names of an earlier one remain.
    list.items.clear();
    if (!doc)
        return;
    for (int i = 0; i < doc->GetMaterialCount(); ++i) {
        char name[32] = {};
        doc->GetMaterialName(i, name);
        std::string text = name;
        // The star marks materials whose byte 28 is 255, which StoreMaterialFields and
        // OnDeleteMaterial refuse to change. It is part of the list text only, so code that needs
        // the name from the list strips it first.
        if (doc->GetMaterialByte28(i) == 255)
            text += "*";
        list.items.push_back(text);
    }
}

// Copies one material into the page's members and makes it the one that storing, applying and
// deleting work on, through materialIndex. An index out of range changes nothing. The controls are
// not updated here; OnMaterialSelChange and OnDeleteMaterial call UpdateData(false) afterwards.
void COptionsDialog::LoadMaterialFields(int index)
{
    CTarvDoc* doc = Doc();
    if (!doc || index < 0 || index >= doc->GetMaterialCount())
        return;
    char name[32] = {};
    doc->GetMaterialName(index, name);
    materialIndex = std::int16_t(index);
    materialName = name;
    matByte0 = std::int16_t(doc->GetMaterialByte0(index));
    matByte1 = std::int16_t(doc->GetMaterialByte1(index));
    matByte2 = std::int16_t(doc->GetMaterialByte2(index));
    matByte3 = std::int16_t(doc->GetMaterialByte3(index));
    matByte9 = std::int16_t(doc->GetMaterialByte9(index));
    matByte10 = std::int16_t(doc->GetMaterialByte10(index));
    matPattern = std::int16_t(doc->GetMaterialTexture(index));
    matScale = std::int16_t(doc->GetMaterialTextureScale(index));
    materialColor = doc->GetMaterialColor(index) | 0x02000000;
}

// Writes the page's members to the material, without reading the controls: a caller that wants the
// latest input calls UpdateData(true) first. Materials with byte 28 at 255 are left alone.
void COptionsDialog::StoreMaterialFields(int index)
{
    CTarvDoc* doc = Doc();
    if (!doc || index < 0 || index >= doc->GetMaterialCount() ||
        doc->GetMaterialByte28(index) == 255)
        return;
    // The record is compared as the document holds it before and after the setters, so leaving a
    // material without an edit does not mark the drawing as modified.
    MaterialRecord before;
    doc->GetMaterial(index, before);
    doc->SetMaterialName(index, materialName.c_str());
    doc->SetMaterialByte0(index, std::uint8_t(matByte0));
    doc->SetMaterialByte1(index, std::uint8_t(matByte1));
    doc->SetMaterialByte3(index, std::uint8_t(matByte3));
    doc->SetMaterialByte2(index, std::uint8_t(matByte2));
    doc->SetMaterialByte9(index, std::uint8_t(matByte9));
    doc->SetMaterialByte10(index, std::uint8_t(matByte10));
    doc->SetMaterialTexture(index, std::uint8_t(matPattern));
    doc->SetMaterialTextureScale(index, std::uint8_t(matScale));
    MaterialRecord after;
    doc->GetMaterial(index, after);
    if (std::memcmp(before.bytes, after.bytes, sizeof before.bytes) != 0)
        doc->SetModifiedFlag(true);
}

// Switches the controls that edit or delete a material; callers pass false for one whose byte 28
// is 255. The list, 6339, is not among them, so another material can still be chosen.
void COptionsDialog::EnableMaterialControls(bool enable)
{
    for (int id = 6342; id <= 6353; ++id)
        m_controls[id].enabled = enable;
    m_controls[6356].enabled = enable;
    m_controls[6359].enabled = enable;
    m_controls[6340].enabled = enable;
}

// These buttons are hidden while a new material is entered. 6359, which opens the colour palette,
// is left out of the range and stays visible.
void COptionsDialog::ShowMaterialButtons(bool show)
{
    for (int id = 6355; id <= 6358; ++id)
        m_controls[id].visible = show;
    m_controls[6360].visible = show;
}

// Adds a sphere to the document itself, as real entities at the end of its list, and remembers
// their range for OnMaterialPreview. RemovePreviewSphere must run later to take them out. Without
// an active view nothing is built.
void COptionsDialog::BuildPreviewSphere()
{
    CTarvDoc* doc = Doc();
    CTarvView* view = doc ? ActiveViewOf(*doc) : nullptr;
    if (!view)
        return;
    const ViewCameraSnapshot camera(*view);
    PointAtControl(*view, previewSize);
    // Builders may extend the point list: the full builder room.
    std::vector<PointRecord> room(static_cast<std::size_t>(kBuilderPointRoom));
    PointRecord* points = room.data();
    // The second point is a fifth of the width to the right of the centre and as far up: a control
    // of 100 by 80 gives (50, 40) and (70, 20).
    const int cx = previewSize.cx / 2, cy = previewSize.cy / 2, fifth = previewSize.cx / 5;
    view->ClientToWorld(DCPoint{cx, cy}, points[0]);
    view->ClientToWorld(DCPoint{cx + fifth, cy - fifth}, points[1]);
    CTarvApp& app = GetTarvApp();
    const std::int16_t latitude = app.SphereLatitude, longitude = app.SphereLongitude;
    // These settings belong to the whole application, so they are lowered for this one build and
    // put back right after it, whether or not it succeeds.
    app.SphereLatitude = app.SphereLongitude = 8;
    const int32_t before = doc->GetEntityCount();
    const bool modified = doc->IsModified();
    CTarvCmdSave builder(*doc, view);
    // A failed build may have left some entities behind; cutting the list back to the old count
    // drops them, and m_previewCount becomes 0.
    if (!builder.BuildSphere(points))
        doc->SetEntityCount(before);
    app.SphereLatitude = latitude;
    app.SphereLongitude = longitude;
    m_previewFirst = before;
    m_previewCount = doc->GetEntityCount() - before;
    for (int32_t i = before; i < doc->GetEntityCount(); ++i)
        doc->SetEntityFlags(i, kPreviewState);
    doc->SetModifiedFlag(modified); // the sphere is the page's, not the drawing's
    m_previewDoc = doc;
    camera.Restore(*view);
}

// Does nothing unless the page's document is the one holding the sphere. m_previewDoc is cleared
// at the end, so a second call has no effect.
void COptionsDialog::RemovePreviewSphere()
{
    CTarvDoc* doc = Doc();
    if (!doc || doc != m_previewDoc)
        return;
    const bool modified = doc->IsModified();
    doc->RemoveFlaggedEntities(kPreviewState, 0);
    doc->SetModifiedFlag(modified);
    // Puts back the command InitMaterialPage recorded before the sphere was built.
    doc->SetRunningCommand(m_savedRunning);
    m_previewFirst = -1;
    m_previewCount = 0;
    m_previewDoc = nullptr;
}

void COptionsDialog::InitMaterialPage()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    // Read before BuildPreviewSphere, so RemovePreviewSphere gives back the command that was
    // running when the page was set up.
    m_savedRunning = doc->GetRunningCommand();
    BuildPreviewSphere();
    FillMaterialList();
    const int current = doc->GetCurrentMaterial();
    m_startMaterial = current;
    m_controls[6339].listIndex = current;
    // The six names match the patterns 0 to 5 that ParseMaterialFile accepts. The escape \xE4 ends
    // where it should only because the next letter, t, is no hex digit.
    m_controls[6353].items = {"Keine", "Marmor", "Ziegel", "Holz", "Beton", "Bl\xE4tter"};
    EnableMaterialControls(doc->GetMaterialByte28(current) != 255);
    LoadMaterialFields(current);
}

// Derives the file name from the selected list entry, so "Oak*" gives "Oak.mpv", the name
// OnMaterialPreview writes for a material called Oak. The result is empty while a new material is
// entered or when nothing valid is selected.
std::string COptionsDialog::PreviewFileOfMaterial() const
{
    if (m_noPreview)
        return {};
    const ControlState* list = m_controls.Find(6339);
    if (!list || list->listIndex < 0 || list->listIndex >= int(list->items.size()))
        return {};
    return StripMaterialStars(list->items[std::size_t(list->listIndex)]) + ".mpv";
}

// Stores the material being left, then loads the chosen one. If the input for the old one is
// refused, the selection stays on it and nothing is stored.
void COptionsDialog::OnMaterialSelChange()
{
    CTarvDoc* doc = DocWithControls();
    if (!doc)
        return;
    // Taken now because the list's index is set back to the old material below.
    const int next = m_controls[6339].listIndex;
    const int leaving = materialIndex;
    if (leaving >= 0 && leaving < doc->GetMaterialCount() &&
        doc->GetMaterialByte28(leaving) != 255) {
        // While the fields are read the list must again point at the material they belong to. If
        // UpdateData fails, this is also the selection the user sees.
        m_controls[6339].listIndex = leaving;
        if (!UpdateData(true)) {
            Refresh();
            return;
        }
        StoreMaterialFields(leaving);
        // Storing may have changed the name, so the list is rebuilt before the new entry is looked
        // up.
        FillMaterialList();
    }
    if (next < 0 || next >= int(m_controls[6339].items.size()))
        return;
    m_controls[6339].listIndex = next;
    // The material is found by its name without the star; the position in the list serves only
    // when no such name is found.
    const int found = doc->FindMaterial(StripMaterialStars(m_controls[6339].items[next]).c_str());
    const int index = found >= 0 ? found : next;
    doc->SetCurrentMaterial(std::uint16_t(index));
    LoadMaterialFields(index);
    EnableMaterialControls(doc->GetMaterialByte28(index) != 255);
    UpdateData(false);
    Refresh();
}

// Gives the page's sphere a temporary material with the values on the page, renders it into a
// bitmap and writes that to a file. Everything borrowed for this is then put back: the camera, the
// entities' material and colour, the material list and the modified flag.
void COptionsDialog::OnMaterialPreview()
{
    CTarvDoc* doc = Doc();
    CTarvView* view = doc ? ActiveViewOf(*doc) : nullptr;
    if (!view || !UpdateData(true))
        return;
    CTarvApp& app = GetTarvApp();
    CMainFrame* frame = GetMainFrame();
    const bool modified = doc->IsModified();
    // A temporary material with the page's values.
    MaterialRecord temp;
    // Starts from the current material so that bytes not set below keep its values.
    doc->GetMaterial(materialIndex, temp);
    // In the record the scale comes before the pattern. FinishNewMaterial writes bytes 0 to 10 in
    // this same order.
    const std::uint8_t bytes[11] = {std::uint8_t(matByte0), std::uint8_t(matByte1),
                                    std::uint8_t(matByte2), std::uint8_t(matByte3),
                                    std::uint8_t(matScale), std::uint8_t(matPattern),
                                    std::uint8_t(materialColor & 0xFF),
                                    std::uint8_t((materialColor >> 8) & 0xFF),
                                    std::uint8_t((materialColor >> 16) & 0xFF),
                                    std::uint8_t(matByte9), std::uint8_t(matByte10)};
    std::memcpy(temp.bytes, bytes, sizeof bytes);
    // The name field is 18 bytes; clearing it first leaves seven zeros behind the 11 letters to
    // end the name.
    std::memset(temp.bytes + MaterialRecord::kNameOffset, 0, 18);
    std::memcpy(temp.bytes + MaterialRecord::kNameOffset, "mtrlPreview", 11);
    const int before = doc->GetMaterialCount();
    doc->AddMaterial(temp);
    // A grown count is the sign that the material was added, and it is taken to be the last one.
    // Otherwise the index is -1: the sphere keeps its material and nothing is deleted later.
    const int tempIndex = doc->GetMaterialCount() > before ? before : -1;
    // The page's own sphere, by index: nothing else of the drawing changes colour.
    std::vector<std::pair<std::uint16_t, ColorRef>> kept;
    // first is -1 when there is no sphere, and the loops over it are then skipped.
    const int32_t first = m_previewFirst, count = m_previewCount;
    if (first >= 0 && first + count <= doc->GetEntityCount())
        for (int32_t i = first; i < first + count; ++i) {
            kept.emplace_back(doc->GetEntityMaterial(i), doc->GetEntityColor(i));
            doc->SetEntityColor(i, materialColor);
            if (tempIndex >= 0)
                doc->SetEntityMaterial(i, std::uint16_t(tempIndex));
        }
    const ViewCameraSnapshot camera(*view);
    // The same camera placement as in BuildPreviewSphere, so the sphere falls in the middle of the
    // bitmap.
    PointAtControl(*view, previewSize);
    std::unique_ptr<DeviceContext> bitmap =
        GetDeviceContextFactory().CreateRasterDC(previewSize.cx, previewSize.cy);
    if (bitmap) {
        bitmap->FillRect(DCRect{0, 0, previewSize.cx, previewSize.cy}, DCBrush{false, 0xC0C0C0});
        const std::int16_t framePreview = frame ? frame->m_previewDrawing : 0;
        if (frame)
            frame->m_previewDrawing = 1;
        const std::uint16_t running = doc->GetRunningCommand();
        const std::int16_t quality = doc->shadingQuality;
        const double angle = app.ShadingAngle;
        // PointAtControl has just set this to 1, so it must be cleared after that call.
        view->bitmapDisplay = 0;
        view->preview = 1;
        view->previewTarget = bitmap.get();
        view->previewRect = DCRect{0, 0, previewSize.cx, previewSize.cy};
        doc->shadingQuality = 1;
        doc->SetRunningCommand(10013);
        app.ShadingAngle = 1.0471975511966;
        if (count > 0) {
            CTarvShade shade(doc);
            shade.Render(bitmap.get(), view, nullptr);
        }
        app.ShadingAngle = angle;
        app.ShadingPoint = PointRecord{0.0, 0.0, 0.0, 0.0};
        doc->SetRunningCommand(running);
        doc->shadingQuality = quality;
        if (frame)
            frame->m_previewDrawing = framePreview;
        if (const DCBitmap* surface = bitmap->GetSurface())
            WriteBitmapFile(*surface, materialName + ".mpv");
    }
    camera.Restore(*view);
    // The condition and the order are those of the first loop, so entry i - first belongs to
    // entity i. This comes before the temporary material is deleted, so that none of the sphere's
    // entities still refers to it.
    if (first >= 0 && first + count <= doc->GetEntityCount())
        for (int32_t i = first; i < first + count; ++i) {
            doc->SetEntityMaterial(i, kept[std::size_t(i - first)].first);
            doc->SetEntityColor(i, kept[std::size_t(i - first)].second);
        }
    if (tempIndex >= 0)
        doc->DeleteMaterial(tempIndex);
    // Set last, as the changes to materials and entities above are not edits of the drawing.
    doc->SetModifiedFlag(modified);
    ++previewGeneration;
    Refresh();
    if (m_window)
        m_window->FocusControl(0);
}

// Starts the entry of a new material. The parameters keep the values shown, as a starting point,
// and only the name is cleared. The document is not touched until FinishNewMaterial adds the
// material; LeaveNewMaterial gives up instead.
void COptionsDialog::OnNewMaterial()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    EnableMaterialControls(true);
    // LeaveNewMaterial returns to this material, and FinishNewMaterial copies it for the bytes the
    // page does not set.
    m_rememberedMaterial = materialIndex;
    materialName.clear();
    m_controls[6350].text.clear();
    m_noPreview = true;
    // While this is set, ApplyMaterialPage does nothing, so the unfinished values are not stored
    // over the old material.
    m_newMaterial = true;
    ShowMaterialButtons(false);
    m_controls[6339].enabled = false;
    UpdateData(false);
    Refresh();
    if (m_window)
        m_window->FocusControl(6350);
}

// Abandons the new material. Loading the remembered one again overwrites whatever was typed.
void COptionsDialog::LeaveNewMaterial()
{
    CTarvDoc* doc = Doc();
    m_newMaterial = false;
    m_noPreview = false;
    ShowMaterialButtons(true);
    m_controls[6339].enabled = true;
    if (doc) {
        m_controls[6339].listIndex = m_rememberedMaterial;
        materialIndex = std::int16_t(m_rememberedMaterial);
        doc->SetCurrentMaterial(std::uint16_t(m_rememberedMaterial));
        LoadMaterialFields(m_rememberedMaterial);
        EnableMaterialControls(doc->GetMaterialByte28(m_rememberedMaterial) != 255);
    }
    UpdateData(false);
    Refresh();
}

// Builds a record from the members and adds it under the new name. UpdateData(true) is not called
// here, so the members must already hold the input.
void COptionsDialog::FinishNewMaterial()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    MaterialRecord record;
    doc->GetMaterial(m_rememberedMaterial, record);
    record.bytes[0] = std::uint8_t(matByte0);
    record.bytes[1] = std::uint8_t(matByte1);
    record.bytes[2] = std::uint8_t(matByte2);
    record.bytes[3] = std::uint8_t(matByte3);
    record.bytes[4] = std::uint8_t(matScale);
    record.bytes[5] = std::uint8_t(matPattern);
    record.bytes[6] = std::uint8_t(materialColor & 0xFF);
    record.bytes[7] = std::uint8_t((materialColor >> 8) & 0xFF);
    record.bytes[8] = std::uint8_t((materialColor >> 16) & 0xFF);
    std::memset(record.bytes + MaterialRecord::kNameOffset, 0, 18);
    // At most 17 characters go into the 18 cleared bytes, so a zero always ends the name; a name
    // of 20 loses its last three.
    std::memcpy(record.bytes + MaterialRecord::kNameOffset, materialName.data(),
                std::min<std::size_t>(materialName.size(), 17));
    // The record is a copy, and one made from a material with 255 here would otherwise carry that
    // mark on.
    record.bytes[28] = 0;
    // On refusal the page stays in new-material mode with its values, so another name can be
    // tried.
    if (!doc->IsNewMaterial(record)) {
        TarvMessageBox(FormatC("\"%s\" already exist, try a different name!\n",
                               materialName.c_str()));
        return;
    }
    doc->AddMaterial(record);
    doc->SetModifiedFlag(true);
    FillMaterialList();
    const int index = doc->FindMaterial(materialName.c_str());
    m_controls[6339].listIndex = index;
    materialIndex = std::int16_t(index);
    if (index >= 0)
        doc->SetCurrentMaterial(std::uint16_t(index));
    m_newMaterial = false;
    m_noPreview = false;
    ShowMaterialButtons(true);
    m_controls[6339].enabled = true;
    m_controls[6356].enabled = true;
    UpdateData(false);
    Refresh();
}

// Refuses a material marked 255 and one that an entity still uses; otherwise deletes it and
// selects a neighbour.
void COptionsDialog::OnDeleteMaterial()
{
    CTarvDoc* doc = Doc();
    if (!doc)
        return;
    const int index = materialIndex;
    if (index < 0 || index >= doc->GetMaterialCount() || doc->GetMaterialByte28(index) == 255)
        return;
    // Entities with a bit of 0xFE set are passed over, among them the preview sphere, which could
    // otherwise block the deletion. Bit 0 does not matter: flags of 1 still count as a use.
    for (int32_t i = 0; i < doc->GetEntityCount(); ++i)
        if ((doc->GetEntityFlags(i) & 0xFE) == 0 && doc->GetEntityMaterial(i) == index) {
            TarvMessageBox(FormatC("\"%s\" can not be deleted, still used by some entities!\n",
                                   materialName.c_str()));
            return;
        }
    ControlState& list = m_controls[6339];
    if (index < int(list.items.size()))
        list.items.erase(list.items.begin() + index);
    // Selects the material before the deleted one: 5 gives 4, while 0 and 1 both give 0.
    const int next = index <= 1 ? 0 : index - 1;
    doc->DeleteMaterial(index);
    doc->SetModifiedFlag(true);
    FillMaterialList();
    // Limited by the refilled list. If that is empty the result is -1 and no material is loaded.
    const int selected = std::min(next, int(list.items.size()) - 1);
    list.listIndex = selected;
    if (selected >= 0) {
        doc->SetCurrentMaterial(std::uint16_t(selected));
        LoadMaterialFields(selected);
        EnableMaterialControls(doc->GetMaterialByte28(selected) != 255);
    }
    doc->RefreshMaterialBox();
    UpdateData(false);
    Refresh();
}

void COptionsDialog::OnMaterialColor()
{
    OpenPalettePopup(CPalettePopupDlg::kMaterialColor, 6359);
}

// Makes the page's material current and stores its fields. A material marked 255 still becomes
// current, as only StoreMaterialFields refuses it.
void COptionsDialog::ApplyMaterialPage()
{
    CTarvDoc* doc = Doc();
    if (!doc || m_newMaterial)
        return;
    if (materialIndex >= 0 && materialIndex < doc->GetMaterialCount()) {
        doc->SetCurrentMaterial(std::uint16_t(materialIndex));
        StoreMaterialFields(materialIndex);
    }
    doc->RefreshMaterialBox();
    GetTarvApp().CurrentColor = materialColor;
    doc->RepaintColorButton();
}

void COptionsDialog::SaveMaterialFile()
{
    if (!Doc())
        return;
    const FileDialogResult result =
        GetFileDialogs().GetSaveFileName(MaterialFileRequest("Save Material File", false));
    // The controls are read only after a file was chosen, so cancelling changes no member.
    if (!result.accepted || result.paths.empty() || !UpdateData(true))
        return;
    WriteFileAtomically(result.paths.front(), FormatMaterialFile(MaterialFileValuesOf(*this)));
}

// Loads a file as the start of a new material: the values go to the page, and the document gets
// them only through FinishNewMaterial.
void COptionsDialog::OpenMaterialFile()
{
    if (!Doc())
        return;
    const FileDialogResult result =
        GetFileDialogs().GetOpenFileName(MaterialFileRequest("Open Material File", true));
    if (!result.accepted || result.paths.empty())
        return;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(result.paths.front());
    if (!bytes)
        return;
    // Filled from the page, so parameters absent from the file keep what the page shows.
    MaterialFileValues v = MaterialFileValuesOf(*this);
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!ParseMaterialFile(text, v)) {
        TarvMessageBox("Bad Material File!");
        return;
    }
    matByte0 = std::int16_t(v.byte0), matByte1 = std::int16_t(v.byte1);
    matByte2 = std::int16_t(v.byte2), matByte3 = std::int16_t(v.byte3);
    matPattern = std::int16_t(v.pattern), matScale = std::int16_t(v.scale);
    matByte9 = std::int16_t(v.byte9), matByte10 = std::int16_t(v.byte10);
    materialColor = v.color;
    UpdateData(false);
    // This clears the name, so the name from the file can only be set after it.
    OnNewMaterial();
    std::string name = MaterialNameOfPath(result.paths.front());
    // Shorter than the 17 characters FinishNewMaterial copies, so the name goes into the record
    // whole.
    if (name.size() > 16)
        name.resize(16);
    materialName = name;
    m_controls[6350].text = name;
    Refresh();
    if (m_window)
        m_window->FocusControl(6350);
}
