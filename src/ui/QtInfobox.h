// The info box window over its core model, its owner-drawn controls, and the windows' port.
#pragma once

#include <functional>
#include <map>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include "bars/Infoboxes.h"
#include "platform/InfoboxPort.h"
#include "ui/QtToolbox.h"

class CPickList;

// The colour button of the info boxes: the first marked entity's colour as plain RGB.
class CEntityColorButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The dimension box's arrow styles: bitmaps 5014 to 5017, 60 x 17, item height 17.
class CArrowCombo : public QComboBox {
public:
    explicit CArrowCombo(QWidget* parent = nullptr);
    // The picture of an item's data: 0 → 5014, 2 → 5016, 3 → 5017, any other 5015.
    static int ArrowBitmap(int data);
    static QPixmap ArrowPicture(int data);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QtInfobox : public CTvToolbox, public InfoboxWindow {
public:
    QtInfobox(QWidget* owner, CInfobox& box, int columns);
    ~QtInfobox() override;

    CInfobox& Box() const { return m_box; }
    QWidget* Control(std::uint16_t id) const;
    void ControlChanged(const InfoboxControl& control) override;
    // Lays the controls on their cells for the present column count.
    void PlaceControls();
    // Drops every handler, so that a box going away tells nobody about focus it loses.
    void Detach();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The right and bottom edges resize by the info box's rules (6, 12, 18, 24, 36 columns).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CreateControl(const InfoboxControl& control);
    int m_resizing = 0; // 1 by width, 2 by height

    CInfobox& m_box;
    std::vector<QWidget*> m_widgets; // per model control, in the model's order
};

// The shell's info box and pick-list windows.
class QtInfoboxes : public InfoboxPort {
public:
    void SetMainWindow(std::function<QWidget*()> mainWindow)
    {
        m_mainWindow = std::move(mainWindow);
    }
    bool CreateInfoboxWindow(CInfobox& box, int left, int top, int columns) override;
    void ShowInfoboxWindow(CInfobox& box) override;
    void DestroyInfoboxWindow(CInfobox& box) override;
    bool GetControlScreenPos(CInfobox& box, std::uint16_t id, DCPoint& at) override;
    bool OpenPickList(CPickList& list, DCPoint at) override;
    void ClosePickList(CPickList& list) override;

    bool IsVisible(InfoboxKind kind) const;
    QtInfobox* Window(InfoboxKind kind) const;
    QWidget* PickListWindow() const { return m_pickWindow; }

private:
    std::function<QWidget*()> m_mainWindow;
    std::map<InfoboxKind, QPointer<QtInfobox>> m_windows; // gone with the main window
    QPointer<QWidget> m_pickWindow;
    CPickList* m_pickList = nullptr;
};

QtInfoboxes& ShellInfoboxes();
