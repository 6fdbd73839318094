// The command engine's cursor and focus requests carried out on the Qt view widgets.
#include "app/ShellEngineHooks.h"

#include <QCursor>
#include <QWidget>

#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "doc/DocTemplate.h"
#include "platform/PointerPort.h"
#include "platform/qt/QtViewRegistry.h"

Qt::CursorShape ShellEngineHooks::ShapeOf(CommandCursor cursor, int resource)
{
    switch (cursor) {
    case CommandCursor::None:
        return Qt::BlankCursor;
    case CommandCursor::Arrow:
        return Qt::ArrowCursor;
    case CommandCursor::SizeWE:
        return Qt::SizeHorCursor;
    case CommandCursor::SizeNS:
        return Qt::SizeVerCursor;
    case CommandCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case CommandCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case CommandCursor::Cross:
        return Qt::CrossCursor;
    case CommandCursor::Resource:
        break;
    }
    // The program's own cursors stand in by the nearest system shapes.
    switch (resource) {
    case 1000: // zoom
    case 1001: // zoom in
    case 1002: // zoom out
    case 1003: // zoom window
        return Qt::CrossCursor;
    case 1004: // pan and drag
        return Qt::SizeAllCursor;
    case 1005: // pick an entity
        return Qt::PointingHandCursor;
    case 1009: // selection while recording
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void ShellEngineHooks::SetCursor(CommandCursor cursor, int resource)
{
    m_shape = ShapeOf(cursor, resource);
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    if (docTemplate == nullptr)
        return;
    for (const auto& doc : docTemplate->GetDocuments())
        for (const CTarvView* view : doc->GetViews())
            if (QWidget* canvas = FindViewWidget(view))
                ApplyTo(*canvas);
}

void ShellEngineHooks::ApplyTo(QWidget& canvas) const
{
    if (canvas.cursor().shape() != m_shape)
        canvas.setCursor(QCursor(m_shape));
}

void ShellEngineHooks::FocusView(CTarvView& view)
{
    GetPointerPort().SetFocusToView(&view);
}
