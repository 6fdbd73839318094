// What the command engine asks of the shell: the pointer shape over the views and the focus.
#pragma once

#include <Qt>

#include "commands/EngineHooks.h"

class QWidget;

// The command's cursor goes onto every view widget; over the views the program draws its own
// 3-D cursor while the pointer is blank.
class ShellEngineHooks : public EngineHooks {
public:
    void SetCursor(CommandCursor cursor, int resource) override;
    bool IsPointerShown() override { return m_shape != Qt::BlankCursor; }
    void FocusView(CTarvView& view) override;

    // The shape the command cursor takes (resource: cursor resources 1000 to 1009).
    static Qt::CursorShape ShapeOf(CommandCursor cursor, int resource);

private:
    void ApplyTo(QWidget& canvas) const;

    Qt::CursorShape m_shape = Qt::ArrowCursor;
};
