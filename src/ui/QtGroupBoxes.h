// The floating boxes of the six tool groups with their contents: the command, colour, snap
// and macro buttons with their pressed looks, the view group's list and fields, the material
// list and preview, the current-colour and material preview buttons.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QAbstractButton>

#include "bars/ColorGroupState.h"
#include "bars/CommandGroupState.h"
#include "bars/SnapGroupState.h"
#include "bars/ToolGroups.h"
#include "ui/QtGroupButtons.h"
#include "ui/QtToolbox.h"

class CMainFrame;
class CTarvDoc;
class CTarvView;
class QComboBox;
class QLineEdit;

// Paints one grid button as the fly-outs and boxes show it: frame, face, raised or pressed
// edges and the image centred (a disabled, raised button shows it embossed grey).
void DrawToolButton(QPainter& painter, const QRect& cell, const QPixmap& image,
                    std::uint16_t style);

// The owner-drawn buttons' frame: depth 1 to 3 edges, a focus frame for state bit 0x10,
// sunken for a selected item (0x01).
void DrawButtonBorder3D(QPainter& painter, int depth, unsigned state, const QRect& rect);

// A group's floating box whose buttons keep their own pressed look: presses on a button are
// the group's, presses elsewhere move, resize and close the box as every box does.
class CGroupToolbox : public CTvToolbox {
    Q_OBJECT
public:
    CGroupToolbox(QWidget* owner, ToolGroup group, int columns);
    ~CGroupToolbox() override;
    ToolGroup Group() const { return m_group; }

    // The live boxes of a group in the order they were made; the first visible one.
    static std::vector<CGroupToolbox*> Boxes(ToolGroup group);
    static CGroupToolbox* FirstVisible(ToolGroup group);

protected:
    // False: the box's own grid presses, holds and latches the buttons (the command group).
    virtual bool OwnsButtons() const { return true; }
    virtual const std::vector<ButtonSlot>& ButtonSlots() const = 0;
    virtual QPixmap SlotImage(int slot) const;
    virtual void ButtonDown(int slot) = 0;
    virtual void ButtonUp(int slot) = 0;
    // The release with its screen point (a fly-out under it takes it).
    virtual void ButtonUpAt(int slot, QPoint global)
    {
        (void)global;
        ButtonUp(slot);
    }
    virtual void ButtonDoubleClick(int slot) { (void)slot; }
    // Places the child controls on their cells (the grid moves with the column count).
    virtual void PlaceControls() {}
    void Post(std::uint16_t id);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ToolGroup m_group;
    bool m_buttonPress = false;
};

// The current colour of the command group (10091): filled with the application's colour.
class CColorButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CColorButton(QWidget* parent);
    ~CColorButton() override;
    // Every live colour button (boxes and bars).
    static std::vector<CColorButton*> All();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The material group's preview of the current material (6354).
class CMaterialPreviewButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CMaterialPreviewButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CCmdToolbox : public CGroupToolbox {
    Q_OBJECT
public:
    CCmdToolbox(QWidget* owner, CMainFrame& frame, int columns);

    void PressButton(int slot);
    void ReleasePressedButton();
    void ReleaseFlyoutButton();
    void SetButtonImage(int slot, std::uint16_t id, int image);
    void SelectCommand(std::uint16_t id);
    // The open fly-out was released on its button k (-1: away from every button).
    // The group's buttons: the box's grid holds them with their fly-outs and latch.
    CommandGroupState* State();
    CColorButton* ColorButton() const { return m_colorButton; }

protected:
    bool OwnsButtons() const override { return false; }
    const std::vector<ButtonSlot>& ButtonSlots() const override { return m_none; }
    void ButtonDown(int) override {}
    void ButtonUp(int) override {}
    void PlaceControls() override;

private:
    std::vector<ButtonSlot> m_none;
    CColorButton* m_colorButton = nullptr;
    const CommandGroupState* m_seen = nullptr;
};

class CColorToolbox : public CGroupToolbox {
    Q_OBJECT
public:
    CColorToolbox(QWidget* owner, int columns);

    void ReleasePressedButton() { m_buttons.ReleasePressedButton(); }
    void SetButtonImage(int slot, std::uint16_t id, int image)
    {
        m_buttons.SetButtonImage(slot, id, image);
    }
    void FlyoutReleased(int k) { m_buttons.FlyoutReleased(k); }
    const ColorGroupState& State() const { return m_buttons.State(); }
    // Whether a colour fly-out is open.
    bool FlyoutOpen() const { return m_buttons.FlyoutOpen(); }

protected:
    const std::vector<ButtonSlot>& ButtonSlots() const override { return m_buttons.Slots(); }
    QPixmap SlotImage(int slot) const override { return m_buttons.SlotImage(slot); }
    void ButtonDown(int slot) override { m_buttons.Down(slot); }
    void ButtonUp(int slot) override { m_buttons.UpAt(slot, QPoint()); }
    void ButtonUpAt(int slot, QPoint global) override { m_buttons.UpAt(slot, global); }
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ColorGroupButtons m_buttons;
};

// Builds the colour fly-out picture of a row for a fly-out that is opening; false (and the
// fly-out is to be destroyed) without a drawing.
bool InitColorFlyout(int row);

class CSnapToolbox : public CGroupToolbox {
    Q_OBJECT
public:
    CSnapToolbox(QWidget* owner, CMainFrame& frame, int columns);

    void PressButton(int slot) { m_buttons.PressButton(slot); }
    void ReleasePressedButton() { m_buttons.ReleasePressedButton(); }
    void ReleaseSnap() { m_buttons.ReleaseSnap(); }
    // After a point placed with a one-shot snap: slot 0 shows again.
    void Refresh() { m_buttons.Refresh(); }
    const SnapGroupState& State() const { return m_buttons.State(); }

protected:
    const std::vector<ButtonSlot>& ButtonSlots() const override { return m_buttons.Slots(); }
    void ButtonDown(int slot) override { m_buttons.Down(slot); }
    void ButtonUp(int slot) override { m_buttons.UpAt(slot, QPoint()); }
    void ButtonDoubleClick(int slot) override { m_buttons.DoubleClick(slot); }

private:
    SnapGroupButtons m_buttons;
};

class CMacroToolbox : public CGroupToolbox {
    Q_OBJECT
public:
    CMacroToolbox(QWidget* owner, int columns);
    void ReleasePressedButton();
    int PressedIndex() const { return m_pressed; }

protected:
    const std::vector<ButtonSlot>& ButtonSlots() const override { return m_slots; }
    void ButtonDown(int slot) override;
    void ButtonUp(int slot) override;

private:
    std::vector<ButtonSlot> m_slots;
    int m_pressed = -1;
    int m_captured = -1;
};

// The view group's projection list and four fields over a form's cells: a box's, a docked
// bar's. Forms rank 0 box, 1 horizontal bar, 2 vertical bar.
class ViewGroupControls : public QObject {
    Q_OBJECT
public:
    using CellRect = std::function<QRect(int)>;
    ViewGroupControls(QWidget* host, CellRect cell, int rank);
    ~ViewGroupControls() override;

    QComboBox* List() const { return m_list; }
    // Field 6066, 6067, 6070 or 6026; null for any other id.
    QLineEdit* Field(int id) const;
    void Place();
    // The list's entries for the view's drawing, the entry of its camera, its read-outs.
    void Fill(const CTarvView& view);
    void UpdateCombo(const CTarvView& view);
    void UpdateReadouts(const CTarvView& view);

    // The first visible form's controls (box, else horizontal bar, else vertical bar); all.
    static ViewGroupControls* FirstVisible();
    static std::vector<ViewGroupControls*> All();

private:
    QWidget* m_host;
    CellRect m_cell;
    int m_rank;
    QComboBox* m_list = nullptr;
    std::array<QLineEdit*, 4> m_fields{};
};

// The material group's list and preview button over a form's cells.
class MaterialGroupControls : public QObject {
    Q_OBJECT
public:
    using CellRect = std::function<QRect(int)>;
    MaterialGroupControls(QWidget* host, CellRect cell, int rank);
    ~MaterialGroupControls() override;

    QComboBox* List() const { return m_list; }
    CMaterialPreviewButton* Preview() const { return m_preview; }
    void Place();
    // The drawing's materials in the list (sorted), the current one selected.
    void Fill(const CTarvDoc& doc);

    static MaterialGroupControls* FirstVisible();
    static std::vector<MaterialGroupControls*> All();

private:
    QWidget* m_host;
    CellRect m_cell;
    int m_rank;
    QComboBox* m_list = nullptr;
    CMaterialPreviewButton* m_preview = nullptr;
};

class CViewingToolbox : public CGroupToolbox {
    Q_OBJECT
public:
    CViewingToolbox(QWidget* owner, int columns);

    QComboBox* ProjectionList() const { return m_controls->List(); }
    QLineEdit* Field(int id) const { return m_controls->Field(id); }
    ViewGroupControls& Controls() const { return *m_controls; }

protected:
    const std::vector<ButtonSlot>& ButtonSlots() const override { return m_slots; }
    void ButtonDown(int slot) override;
    void ButtonUp(int slot) override;
    void PlaceControls() override;

private:
    std::vector<ButtonSlot> m_slots;
    int m_captured = -1;
    ViewGroupControls* m_controls = nullptr;
};

class CMtrlToolbox : public CGroupToolbox {
    Q_OBJECT
public:
    CMtrlToolbox(QWidget* owner, int columns);

    QComboBox* MaterialList() const { return m_controls->List(); }
    CMaterialPreviewButton* Preview() const { return m_controls->Preview(); }
    MaterialGroupControls& Controls() const { return *m_controls; }

protected:
    const std::vector<ButtonSlot>& ButtonSlots() const override { return m_slots; }
    void ButtonDown(int slot) override;
    void ButtonUp(int slot) override;
    void PlaceControls() override;

private:
    std::vector<ButtonSlot> m_slots;
    int m_captured = -1;
    MaterialGroupControls* m_controls = nullptr;
};
