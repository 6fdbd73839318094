// The tool tips' bubble: our own small yellow window, shared by every bar of the program.
#pragma once

#include <QWidget>

#include "bars/ToolTipState.h"

class CBubble : public QWidget, public TipBubbleView {
    Q_OBJECT
public:
    CBubble();

    void HideBubble() override;
    DCSize SetBubbleText(const std::string& text) override;
    void MoveBubble(DCPoint topLeft) override;
    void ShowBubble() override;
    void SetMessageString(unsigned id) override;
    void SetCapture(bool) override {}
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// The one bubble and its tracking state; made on first use.
CBubble& SharedBubble();
ToolTipState& SharedToolTips();
// Cancels a tip in progress (a form was made, a move or resize ended).
void CancelToolTip();
// A bar's child control (a list, the colour button) shows the tip of its control id while
// the mouse rests on it, centred under it (the colour button's at the mouse).
void TrackControlTip(QWidget* control, int controlId);
