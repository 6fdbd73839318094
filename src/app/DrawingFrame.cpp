// The MDI child of a drawing: places itself, posts commands to its view and document, and
// closes its core frame when the user closes it.
#include "app/DrawingFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include "app/ViewWidget.h"
#include "doc/CTarvApp.h"
#include "doc/CTarvDoc.h"
#include "doc/DocTemplate.h"
#include "platform/MessageSink.h"
#include "platform/TextCodec.h"
#include "resources/Strings.h"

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
    setWindowTitle(QString::fromStdString(Cp1252ToUtf8(title)));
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
    // The last window of a changed drawing offers to save it.
    if (docTemplate && docTemplate->GetFrames(doc).size() == 1 && doc.IsModified()) {
        std::string text = LoadResStringOrEmpty(62002);
        const auto at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, doc.GetTitle());
        const int answer = TarvMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == IDCANCEL ||
            (answer == IDYES &&
             !doc.DoSave(doc.GetPathName().empty() ? nullptr : doc.GetPathName().c_str(), 1))) {
            event->ignore();
            return;
        }
    }
    m_destroying = true;
    CTarvFrame* frame = m_frame;
    m_frame = nullptr;
    if (docTemplate)
        docTemplate->DestroyFrame(frame);
    QMdiSubWindow::closeEvent(event);
}
