// The text and dimension panes and the dimension text's "Textformat" dialog.
#pragma once

#include <cstdint>
#include <string>

#include "commands/CommandPane.h"

class CTarvApp;
class CTarvDoc;
class CDimensionPane;

// Text2D (10110), Text3D (10113) and Attribute (10114), template 4030.
class CTextPane : public CCommandPane {
public:
    CTextPane(CTarvDoc& doc, std::uint16_t id);
    void LoadFromSettings(CTarvApp& app);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnControlNotify(int id, ControlNotify code) override;
    // Enter in the text pane acts as in the view: it places the text.
    void OnOK() override;
    int StoreToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale) override;

    float height = 0.0f, angle = 0.0f;
    std::int16_t style = 0, justification = 0, vectorFormat = 0, is3D = 0;
    std::string text, face;
    std::int16_t is2D = 0, isAttribute = 0;

protected:
    bool HoldsExchangeWord() const override { return false; }
    void CopyToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale) override;

private:
    CTarvDoc& m_doc;
    std::uint16_t m_id;
};

// The modeless "Textformat" dialog (4081) of a dimension command, kept by the document.
class CTextFormatDlg : public CDialogModel {
public:
    CTextFormatDlg(CTarvDoc& doc, std::uint16_t id) : CDialogModel(4081), m_doc(doc), m_id(id) {}
    // Presets from the settings (the "Text" click); the command may have changed.
    void LoadFromSettings(CTarvApp& app, std::uint16_t id, CDimensionPane* pane);
    // Makes the window when it has none, else shows the one it has with the fields anew.
    void Show();
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;     // reads the controls, stores nothing, hides
    void OnCancel() override; // hides
    void OnClose() override;  // stores, then hides
    void OnControlNotify(int id, ControlNotify code) override;
    const char* OwnerDrawPicture(int id, int itemData) const override;
    // The dialog's values into the settings (closing, or the dimension command's store).
    void CopyToSettings(CTarvApp& app);
    bool IsShown() const;
    void DestroyWindow();

    std::int16_t position = 0;
    std::string face;
    float size = 0.0f;
    std::int16_t precision = -1, format = -1;

private:
    void Hide();
    CTarvDoc& m_doc;
    std::uint16_t m_id;
    CDimensionPane* m_pane = nullptr;
    bool m_shown = false;
};

// Dimension (10120) and DimAngle (10121), template 4031.
class CDimensionPane : public CCommandPane {
public:
    CDimensionPane(CTarvDoc& doc, std::uint16_t id);
    void LoadFromSettings(CTarvApp& app);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnControlNotify(int id, ControlNotify code) override;
    const char* OwnerDrawPicture(int id, int itemData) const override;
    int StoreToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale) override;
    // Takes the document's format dialog with it, visible or hidden.
    void DestroyWindow() override;
    // The "Text" button: the format dialog, made at the first click.
    void OpenFormatDialog();

    float gap = 0.0f, overshoot = 0.0f;
    std::int16_t arrowhead = -1, dimensionType = 0, orientation = -1;

protected:
    bool HoldsExchangeWord() const override { return false; }
    void CopyToSettings(CTarvDoc& doc, CTarvApp& app, float unitScale) override;

private:
    CTarvDoc& m_doc;
    std::uint16_t m_id;
};

// The text and dimension panes of a command; null for other commands.
CCommandPane* CreateTextPane(CTarvDoc& doc, std::uint16_t id, int templateId);
