// The tool groups' windows in the main window: boxes, docked bars, docking and the idle update.
#pragma once

#include <array>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include "bars/ToolGroupRestore.h"
#include "ui/QtDockedBar.h"
#include "ui/QtToolbox.h"

class CMainFrame;
class CTarvView;
class QMainWindow;


class QtToolGroupForms : public QObject, public ToolGroupForms, public DockTarget {
    Q_OBJECT
public:
    static constexpr int kIdleMs = 250;

    QtToolGroupForms(QMainWindow& window, CMainFrame& frame);
    ~QtToolGroupForms() override;

    // ToolGroupForms.
    bool CreateBox(ToolGroup group, DCPoint at, int columns, bool visible) override;
    bool CreateHorizontalBar(ToolGroup group, int location, bool visible) override;
    bool CreateVerticalBar(ToolGroup group, int location, bool visible) override;
    std::optional<DCRect> BoxWindowRect(ToolGroup group) override;
    DCPoint ClientOrigin() override;
    void ShowForm(ToolGroup group, int location, bool show) override;
    void RecalcLayout() override;
    bool FormExists(ToolGroup group, int location) override;
    bool IsFormVisible(ToolGroup group, int location) override;
    void DestroyForm(ToolGroup group, int location) override;
    void EnableBox(ToolGroup group, bool enable) override;
    void FocusFrame() override;
    bool IsFixedBarVisible(FixedBar bar) override;
    void ShowFixedBar(FixedBar bar, bool show) override;

    // DockTarget.
    MoveOutline Outline(QWidget* dragged, QPoint global, DCPoint& grab) override;
    bool Drop(QWidget* dragged, const MoveOutline& outline, QPoint global, DCPoint grab) override;

    CTvToolbox* Box(ToolGroup group) const { return m_forms[Index(group)].box; }
    CTvBar* HorizontalBar(ToolGroup group) const { return m_forms[Index(group)].hbar; }
    CTvBar* VerticalBar(ToolGroup group) const { return m_forms[Index(group)].vbar; }
    // The frame's free client rectangle in screen coordinates (client less the docked bars).
    DCRect FreeClientRect() const override;
    DCRect FrameWindowRect() const override;
    // The idle update of every shown box and bar (boxes grey and check, bars never grey) and
    // of the status panes; the timer runs it, tests call it.
    void UpdateCommandStates();
    // The boxes write their places and columns, as when their windows go with the frame.
    void WriteBoxProfiles();

private:
    struct Forms {
        QPointer<CTvToolbox> box;
        QPointer<CTvBar> hbar;
        QPointer<CTvBar> vbar;
    };
    static std::size_t Index(ToolGroup g) { return static_cast<std::size_t>(g); }
    QWidget* FormWindow(ToolGroup group, int location) const;
    void PlaceBar(CTvBar* bar, int location);
    void DestroyBox(ToolGroup group);
    void DestroyBar(QPointer<CTvBar>& bar);
    ToolGroup GroupOf(QWidget* dragged, bool& isBar) const;
    // Before a docked or fixed bar changes: the free area's size, for the views' refit.
    void NoteFreeArea();

    QMainWindow& m_window;
    CMainFrame& m_frame;
    std::array<Forms, kToolGroupCount> m_forms;
    QTimer m_idle;
    std::optional<QSize> m_areaBefore;
};
