// The move-to-layer dialog: the layer list, its caption line and the layer chosen on OK.
#include "dialogs/CMoveLayerDlg.h"

#include "bars/OwnerDrawn.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "platform/CNumbers.h"
#include "platform/PaneWindow.h"

CMoveLayerDlg::CMoveLayerDlg(int currentLayer) : CCommandDialog(4074), m_currentLayer(currentLayer)
{
}

bool CMoveLayerDlg::OnInitDialog()
{
    CMainFrame* frame = GetMainFrame();
    CTarvDoc* doc = frame ? frame->GetActiveChildDoc() : nullptr;
    ControlState& list = m_controls[6386];
    list.items.clear();
    for (int layer = 0; layer < 255; ++layer)
        list.items.push_back(doc ? FormatLayerItemText(*doc, layer) : FormatC("%3d", layer));
    list.listIndex = m_currentLayer;
    // The static line (id -1 in the class library's template) is 6399 in ours.
    m_controls[6399].text = FormatC("Move entities in layer %d to layer:\n", m_currentLayer);
    RefreshWindow();
    if (m_window)
        m_window->FocusControl(6386);
    return true;
}

void CMoveLayerDlg::DoDataExchange(CDataExchange& dx)
{
    dx.ListIndex(6386, chosenLayer);
}

void CMoveLayerDlg::OnOK()
{
    if (UpdateData(true))
        EndDialog(1);
}
