// Keeps the main window's floating tool windows above it whatever the window manager does.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Some window managers raise the main window above its own tool windows when it is clicked
// or activated, or when one of its views takes the focus or a menu closes; the keeper raises
// them again right after, without taking the focus.
class ToolWindowKeeper : public QObject {
    Q_OBJECT
public:
    explicit ToolWindowKeeper(QWidget* mainWindow);
    ~ToolWindowKeeper() override;

    // Raises every shown tool window the main window owns; returns how many it raised.
    int RaiseToolWindows();
    // How many raises the keeper has done since it was made (for the tests).
    int RaisedCount() const { return m_raised; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleRaise();

    QPointer<QWidget> m_main;
    bool m_pending = false;
    int m_raised = 0;
};
