// The tool windows' requests that the group boxes answer: pressed buttons, the view group's
// list and fields, the material list, the colour button and the layer lists.
#include "ui/QtToolWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "bars/ToolboxContents.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "platform/TextCodec.h"
#include "ui/QtDockedBar.h"
#include "ui/QtGroupBoxes.h"
#include "ui/QtGroupButtons.h"
#include "ui/QtLayerCombo.h"

namespace {

template <class Box> Box* FirstVisibleBox(ToolGroup group)
{
    return dynamic_cast<Box*>(CGroupToolbox::FirstVisible(group));
}

template <class Box> std::vector<Box*> AllBoxes(ToolGroup group)
{
    std::vector<Box*> out;
    for (CGroupToolbox* box : CGroupToolbox::Boxes(group))
        if (auto* b = dynamic_cast<Box*>(box))
            out.push_back(b);
    return out;
}

// The command group's first visible docked bar (horizontal before vertical); its grid holds
// the group's buttons.
CTvBarGrid* VisibleCommandBar(QWidget* main)
{
    if (!main)
        return nullptr;
    CTvBarGrid* vertical = nullptr;
    for (CTvBar* bar : main->findChildren<CTvBar*>()) {
        if (bar->Group() != ToolGroup::Command || !bar->isVisible())
            continue;
        if (!bar->IsVerticalBar())
            return bar->GridWidget();
        if (!vertical)
            vertical = bar->GridWidget();
    }
    return vertical;
}

// Runs `step` on the first visible command form's buttons (box, else bar) and repaints it.
template <class Step> void OnVisibleCommandForm(QWidget* main, Step step)
{
    if (auto* box = FirstVisibleBox<CCmdToolbox>(ToolGroup::Command)) {
        if (CommandGroupState* group = box->State())
            step(*group);
        box->update();
        return;
    }
    if (CTvBarGrid* grid = VisibleCommandBar(main)) {
        if (CommandGroupState* group = grid->Grid().Group())
            step(*group);
        grid->update();
    }
}

std::string ToCp1252(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}

} // namespace

std::string QtToolWindows::GetSelectedMaterialText()
{
    MaterialGroupControls* controls = MaterialGroupControls::FirstVisible();
    return controls ? ToCp1252(controls->List()->currentText()) : std::string();
}

int QtToolWindows::GetSelectedLayerIndex()
{
    QWidget* main = m_mainWindow();
    if (!main)
        return -1;
    for (CLayerCombo* list : main->findChildren<CLayerCombo*>())
        if (list->isVisible())
            return list->currentIndex();
    return -1;
}

int QtToolWindows::GetProjectionSelection()
{
    ViewGroupControls* controls = ViewGroupControls::FirstVisible();
    return controls ? controls->List()->currentIndex() : -1;
}

std::string QtToolWindows::GetViewFieldText(int field)
{
    ViewGroupControls* controls = ViewGroupControls::FirstVisible();
    if (!controls || field < 0 || field >= int(kViewFieldIds.size()))
        return {};
    return ToCp1252(controls->Field(kViewFieldIds[std::size_t(field)])->text());
}

void QtToolWindows::FocusMainFrame()
{
    if (QWidget* main = m_mainWindow())
        main->setFocus();
}

void QtToolWindows::SelectCommandButton(std::uint16_t id)
{
    OnVisibleCommandForm(m_mainWindow(), [id](CommandGroupState& g) { g.SelectCommand(id); });
}

void QtToolWindows::ResetCommandButtons()
{
    OnVisibleCommandForm(m_mainWindow(), [](CommandGroupState& g) {
        g.ReleasePressedButton();
        g.PressButton(0);
    });
}

void QtToolWindows::ReleaseFlyoutButton()
{
    OnVisibleCommandForm(m_mainWindow(), [](CommandGroupState& g) { g.ReleaseFlyoutButton(); });
}

// The snap group's first visible form, box or docked bar.
void QtToolWindows::ReleaseSnapButton()
{
    if (auto* snaps = dynamic_cast<SnapGroupButtons*>(GroupButtons::FirstVisible(ToolGroup::Snap)))
        snaps->ReleaseSnap();
}

void QtToolWindows::RefreshSnapToolbox()
{
    if (auto* snaps = dynamic_cast<SnapGroupButtons*>(GroupButtons::FirstVisible(ToolGroup::Snap)))
        snaps->Refresh();
}

namespace {
// Every view computes its camera, the small side views too: the forms show the active one's.
bool IsActiveView(const CTarvView& view)
{
    CMainFrame* frame = GetMainFrame();
    return frame && frame->GetActiveChildView() == &view;
}
} // namespace

void QtToolWindows::UpdateViewReadouts(CTarvView& view)
{
    // Hidden forms too, so that a box shown, floated or docked again starts right.
    if (IsActiveView(view))
        for (ViewGroupControls* controls : ViewGroupControls::All())
            controls->UpdateReadouts(view);
}

void QtToolWindows::UpdateViewCombo(CTarvView& view)
{
    if (IsActiveView(view))
        for (ViewGroupControls* controls : ViewGroupControls::All())
            controls->UpdateCombo(view);
}

void QtToolWindows::FillViewToolCombo(CTarvView& view)
{
    // Every view form: a hidden one shows the same list when it comes back.
    for (ViewGroupControls* controls : ViewGroupControls::All())
        controls->Fill(view);
}

void QtToolWindows::RepaintColorButton(CTarvDoc&)
{
    for (CColorButton* button : CColorButton::All())
        button->update();
}

void QtToolWindows::ShowCurrentLayer(CTarvDoc& doc)
{
    SelectLayerEntry(doc, doc.GetCurrentLayer());
}

void QtToolWindows::RepaintLayerList(CTarvDoc&)
{
    if (QWidget* main = m_mainWindow())
        for (CLayerCombo* list : main->findChildren<CLayerCombo*>())
            list->update();
}

void QtToolWindows::SelectLayerEntry(CTarvDoc&, int layer)
{
    QWidget* main = m_mainWindow();
    if (!main || layer < 0 || layer > 255)
        return;
    for (CLayerCombo* list : main->findChildren<CLayerCombo*>()) {
        if (layer < list->count())
            list->setCurrentIndex(layer);
        list->update();
    }
}

void QtToolWindows::ClearMaterialBox(CTarvDoc&)
{
    for (MaterialGroupControls* box : MaterialGroupControls::All())
        box->List()->clear();
}

void QtToolWindows::AddMaterialToBox(CTarvDoc&, const std::string& name)
{
    const QString text = QString::fromStdString(Cp1252ToUtf8(name));
    for (MaterialGroupControls* box : MaterialGroupControls::All()) {
        // The list keeps its names sorted without regard to case.
        QComboBox* list = box->List();
        int at = 0;
        while (at < list->count() && list->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
        list->insertItem(at, text);
    }
}

void QtToolWindows::SelectMaterialInBox(CTarvDoc& doc, int index)
{
    if (index < 0 || index >= doc.GetMaterialCount())
        return;
    // The list is sorted: the material is found by its name, not by its place in the drawing.
    char name[17] = {};
    doc.GetMaterialName(index, name);
    const QString text = QString::fromStdString(Cp1252ToUtf8(name));
    for (MaterialGroupControls* box : MaterialGroupControls::All()) {
        const int at = box->List()->findText(text);
        if (at >= 0)
            box->List()->setCurrentIndex(at);
    }
}

void QtToolWindows::RefreshMaterialBox(CTarvDoc&)
{
    for (MaterialGroupControls* box : MaterialGroupControls::All()) {
        box->List()->update();
        box->Preview()->update();
    }
}
