// The main tool bar: file, clipboard, print and display buttons and the ten program buttons.
#pragma once

#include <cstdint>

#include <QToolBar>

class QToolButton;

// The images of a strip resource, 16 x 15 each; an empty pixmap when the strip is short.
QPixmap ToolStripImage(int bitmap, int index);

class CTvToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CTvToolBar(QWidget* parent = nullptr);
    QToolButton* Button(std::uint16_t id) const;
    int ButtonCount() const;
    // The update pass: the handlers run, yet an update object of this bar only ever enables.
    void OnUpdateCmdUI(class CTarvView* view);

protected:
    // Tips and status texts of the button under the mouse.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
