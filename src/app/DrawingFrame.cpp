// The MDI child of a drawing: places itself, posts commands to its view and document, and
// closes its core frame when the user closes it.
#include "app/DrawingFrame.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include "app/ViewWidget.h"
#include "doc/AppStartup.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "exchange/ImportCommands.h"

DrawingFrame::DrawingFrame(CTarvFrame& frame, QWidget* parent)
    : QMdiSubWindow(parent), m_frame(&frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_viewWidget = new ViewWidget(frame.GetView(), this);
    setWidget(m_viewWidget);
}

DrawingFrame::~DrawingFrame() = default;

void DrawingFrame::MoveWindow(const DCRect& rect)
{
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

DCRect DrawingFrame::GetWindowRect() const
{
    const QRect r = geometry();
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

int DrawingFrame::GetShowState() const
{
    if (isMinimized())
        return 2;
    return isMaximized() ? 1 : 0;
}

DCRect DrawingFrame::GetNormalRect() const
{
    const QRect r = isMinimized() || isMaximized() ? m_normal : geometry();
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void DrawingFrame::ShowState(int state)
{
    if (state == 1)
        showMaximized();
    else if (state == 2)
        showMinimized();
}

void DrawingFrame::Restore() { showNormal(); }

void DrawingFrame::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    if (!isMinimized() && !isMaximized())
        m_normal = geometry();
}

void DrawingFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    if (!isMinimized() && !isMaximized())
        m_normal = geometry();
}

void DrawingFrame::Show() { show(); }

void DrawingFrame::Activate()
{
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    if (m_frame)
        m_frame->ActivateFrame();
}

void DrawingFrame::PostCommand(std::uint16_t id)
{
    QPointer<DrawingFrame> self(this);
    QTimer::singleShot(0, this, [self, id] {
        if (self && self->m_frame)
            self->m_frame->OnCommand(id, 0);
    });
}

void DrawingFrame::SetTitle(const std::string& title)
{
    // A drawing's title is its file name: the file system's bytes, not the code page.
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(title)));
}

void DrawingFrame::Destroy()
{
    // The core frame is going away; the window follows without asking again.
    m_frame = nullptr;
    if (!m_destroying) {
        m_destroying = true;
        close();
    }
}

void DrawingFrame::closeEvent(QCloseEvent* event)
{
    if (!m_frame || m_destroying) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    CTarvDocTemplate* docTemplate = GetDocTemplate();
    CTarvDoc& doc = m_frame->GetDocument();
    // An import reading into the drawing is cancelled first; the window stays until it ends.
    if (doc.importProgress) {
        PressImportCancel(doc);
        event->ignore();
        return;
    }
    // The last window of a changed drawing offers to save it.
    if (docTemplate && docTemplate->GetFrames(doc).size() == 1 && !SaveModifiedDrawing(doc)) {
        event->ignore();
        return;
    }
    m_destroying = true;
    CTarvFrame* frame = m_frame;
    m_frame = nullptr;
    if (docTemplate)
        docTemplate->DestroyFrame(frame);
    QMdiSubWindow::closeEvent(event);
}
