// The tool windows' requests that the group boxes answer: pressed buttons, the view group's
// list and fields, the material list, the colour button and the layer lists.
#include "ui/QtToolWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/ToolboxContents.h"
#include "platform/TextCodec.h"
#include "ui/QtGroupBoxes.h"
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

std::string ToCp1252(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}

} // namespace

std::string QtToolWindows::GetSelectedMaterialText()
{
    auto* box = FirstVisibleBox<CMtrlToolbox>(ToolGroup::Material);
    return box ? ToCp1252(box->MaterialList()->currentText()) : std::string();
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
    auto* box = FirstVisibleBox<CViewingToolbox>(ToolGroup::View);
    return box ? box->ProjectionList()->currentIndex() : -1;
}

std::string QtToolWindows::GetViewFieldText(int field)
{
    auto* box = FirstVisibleBox<CViewingToolbox>(ToolGroup::View);
    if (!box || field < 0 || field >= int(kViewFieldIds.size()))
        return {};
    return ToCp1252(box->Field(kViewFieldIds[std::size_t(field)])->text());
}

void QtToolWindows::FocusMainFrame()
{
    if (QWidget* main = m_mainWindow())
        main->setFocus();
}

void QtToolWindows::SelectCommandButton(std::uint16_t id)
{
    if (auto* box = FirstVisibleBox<CCmdToolbox>(ToolGroup::Command))
        box->SelectCommand(id);
}

void QtToolWindows::ResetCommandButtons()
{
    if (auto* box = FirstVisibleBox<CCmdToolbox>(ToolGroup::Command)) {
        box->ReleasePressedButton();
        box->PressButton(0);
    }
}

void QtToolWindows::ReleaseFlyoutButton()
{
    if (auto* box = FirstVisibleBox<CCmdToolbox>(ToolGroup::Command))
        box->ReleaseFlyoutButton();
}

void QtToolWindows::ReleaseSnapButton()
{
    if (auto* box = FirstVisibleBox<CSnapToolbox>(ToolGroup::Snap))
        box->ReleaseSnap();
}

void QtToolWindows::RefreshSnapToolbox()
{
    if (auto* box = FirstVisibleBox<CSnapToolbox>(ToolGroup::Snap))
        box->Refresh();
}

void QtToolWindows::UpdateViewReadouts(CTarvView& view)
{
    if (auto* box = FirstVisibleBox<CViewingToolbox>(ToolGroup::View))
        box->UpdateViewReadouts(view);
}

void QtToolWindows::UpdateViewCombo(CTarvView& view)
{
    if (auto* box = FirstVisibleBox<CViewingToolbox>(ToolGroup::View))
        box->UpdateViewCombo(view);
}

void QtToolWindows::FillViewToolCombo(CTarvView& view)
{
    // Every view box: a hidden one shows the same list when it comes back.
    for (CViewingToolbox* box : AllBoxes<CViewingToolbox>(ToolGroup::View))
        box->FillViewComboBox(view);
}

void QtToolWindows::RepaintColorButton(CTarvDoc&)
{
    for (CCmdToolbox* box : AllBoxes<CCmdToolbox>(ToolGroup::Command))
        box->ColorButton()->update();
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
    for (CMtrlToolbox* box : AllBoxes<CMtrlToolbox>(ToolGroup::Material))
        box->MaterialList()->clear();
}

void QtToolWindows::AddMaterialToBox(CTarvDoc&, const std::string& name)
{
    const QString text = QString::fromStdString(Cp1252ToUtf8(name));
    for (CMtrlToolbox* box : AllBoxes<CMtrlToolbox>(ToolGroup::Material)) {
        // The list keeps its names sorted without regard to case.
        QComboBox* list = box->MaterialList();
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
    for (CMtrlToolbox* box : AllBoxes<CMtrlToolbox>(ToolGroup::Material)) {
        const int at = box->MaterialList()->findText(text);
        if (at >= 0)
            box->MaterialList()->setCurrentIndex(at);
    }
}

void QtToolWindows::RefreshMaterialBox(CTarvDoc&)
{
    for (CMtrlToolbox* box : AllBoxes<CMtrlToolbox>(ToolGroup::Material)) {
        box->MaterialList()->update();
        box->Preview()->update();
    }
}
