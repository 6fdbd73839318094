// The coordinate bar under the main tool bar: the layer list and the fields X to DZ.
#include "ui/QtCoordinateBar.h"

#include <cstdio>

#include <QComboBox>
#include <QGridLayout>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>

#include "bars/CoordinateEntry.h"
#include "commands/PointInput.h"
#include "doc/CMainFrame.h"
#include "doc/CTarvDoc.h"
#include "doc/CTarvView.h"
#include "ui/QtBubble.h"
#include "ui/QtLayerCombo.h"
#include "ui/QtTvEdit.h"

// Shows the layer list and six coordinate fields, and turns typed text into a point for the active
// view. An edited field reports to OnFieldChanged, which sets its typed flag in the view, has
// ApplyTyped work out the point and moves the cursor there. Return in a field settles the flags at
// once and queues a mouse move to the view. ShowValues writes the read-outs into the same fields
// but spares the typed ones, so the flags decide whether a text is output or input.
CoordinateBar::CoordinateBar(QWidget* parent, bool narrow) : QToolBar(parent), m_narrow(narrow)
{
    setObjectName(narrow ? QStringLiteral("coordbar-4039") : QStringLiteral("coordbar-4001"));
    setMovable(false);
    setFloatable(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    // The narrow layout: the layer list, then X, Y, Z above DX, DY, DZ.
    QGridLayout* grid = nullptr;
    if (narrow) {
        auto* rows = new QWidget(this);
        grid = new QGridLayout(rows);
        grid->setContentsMargins(2, 1, 2, 1);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(1);
        addWidget(rows);
    }
    auto place = [&](QWidget* w, int row, int column) {
        if (grid)
            grid->addWidget(w, row, column, Qt::AlignVCenter);
        else
            addWidget(w);
    };
    auto* layers = new CLayerCombo(this);
    layers->FillLayers();
    m_layers = layers;
    m_layers->setObjectName(QStringLiteral("control-6008"));
    TrackControlTip(m_layers, 6008);
    m_layers->setFont(font);
    m_layers->setCurrentIndex(1);
    m_layers->setFixedWidth(102);
    place(m_layers, 0, 0);
    static const char* const kLabels[6] = {"X:", "Y:", "Z:", "DX:", "DY:", "DZ:"};
    for (int i = 0; i < kCoordFieldCount; ++i) {
        // Labels and fields take alternate grid columns after the layer list. In the narrow bar DY
        // (i = 4) gets row 1, label column 3 and field column 4, right below Y. The wide bar has
        // no grid and simply adds in loop order.
        const int row = narrow && i >= 3 ? 1 : 0;
        const int column = 1 + 2 * (i % 3) + (narrow ? 0 : 6 * (i / 3));
        place(new QLabel(QString::fromLatin1(kLabels[i]), this), row, column);
        auto* field = new QtTvEdit(kCoordFieldFirst + i, this);
        field->setText(QStringLiteral("0"));
        field->setFont(font);
        field->setFixedWidth(72);
        place(field, row, column + 1);
        m_fields[static_cast<std::size_t>(i)] = field;
        field->SetEditedHandler([this](int id) { OnFieldChanged(id); });
        connect(field, &QLineEdit::returnPressed, this, [i, field] {
            // Looked up at each key press, since the active view changes while the bar lives on.
            CMainFrame* frame = GetMainFrame();
            CTarvView* view = frame ? frame->GetActiveChildView() : nullptr;
            if (!view)
                return;
            // The value typed into this field counts before the untyped axes are filled in.
            if (field->Field().OnKillFocus())
                SetTypedFlag(view->typedFlags, field->ControlId());
            SetEnterTypedFlags(view->typedFlags, i >= 3);
            // The mouse move that applies the typed values, once this key is done.
            QTimer::singleShot(0, [] {
                // Looked up again rather than captured: the view may have closed before the queued
                // call runs.
                CMainFrame* f = GetMainFrame();
                if (CTarvView* v = f ? f->GetActiveChildView() : nullptr)
                    v->OnMouseMove(0, DCPoint{0, 0});
            });
        });
    }
}

void CoordinateBar::OnFieldChanged(int fieldId)
{
    CMainFrame* frame = GetMainFrame();
    CTarvView* view = frame ? frame->GetActiveChildView() : nullptr;
    if (!view || !SetTypedFlag(view->typedFlags, fieldId))
        return;
    // A copy, so the view's own point is untouched when ApplyTyped returns false.
    PointRecord p = view->cursorPoint;
    if (ApplyTyped(*view, p))
        SetCursorToPoint(*view, p);
}

QLineEdit* CoordinateBar::Field(int id) const
{
    // With 6001 as the first id, 6004 gives index 3, while 6007 gives 6 and so null.
    const int i = id - kCoordFieldFirst;
    return i >= 0 && i < kCoordFieldCount ? m_fields[static_cast<std::size_t>(i)] : nullptr;
}

void CoordinateBar::ShowValues(int firstField, const double values[3],
                               const std::int16_t typed[6])
{
    for (int k = 0; k < 3; ++k) {
        const int id = firstField + k;
        QLineEdit* field = Field(id);
        // A null `typed` means no field is spared. The flags are indexed by field, not by k: a
        // call starting at 6004 checks flags 3 to 5.
        if (!field || (typed && typed[id - kCoordFieldFirst]))
            continue;
        char text[64];
        // 12.5 becomes "12.5000"; a number too long for the buffer is cut off, not written past
        // its end.
        std::snprintf(text, sizeof text, "%.4lf", values[k]);
        field->setText(QString::fromLatin1(text));
    }
}

void CoordinateBar::ShowZeros()
{
    // Typed fields are reset too, but the view's flags stay as they are.
    for (QLineEdit* field : m_fields)
        field->setText(QStringLiteral("0"));
}

CoordinateBar* FindCoordinateBar(QWidget* mainWindow, int templateId)
{
    // Relies on the object names set in the constructor; the two must change together.
    return mainWindow ? mainWindow->findChild<CoordinateBar*>(
                            QStringLiteral("coordbar-%1").arg(templateId))
                      : nullptr;
}

CoordinateBar* FindCoordinateBar(QWidget* mainWindow)
{
    CoordinateBar* narrow = FindCoordinateBar(mainWindow, 4039);
    // isHidden() tells of the bar's own state, so a narrow bar in use is still found while the
    // main window is not visible.
    if (narrow && !narrow->isHidden())
        return narrow;
    return FindCoordinateBar(mainWindow, 4001);
}

bool CoordinateBar::ApplyTyped(CTarvView& view, PointRecord& w) const
{
    if (!AnyTypedFlag(view.typedFlags) || !view.GetDocument())
        return false;
    CTarvDoc& doc = *view.GetDocument();
    TypedCoordinates typed;
    for (int i = 0; i < kCoordFieldCount; ++i)
        typed.texts[static_cast<std::size_t>(i)] =
            m_fields[static_cast<std::size_t>(i)]->text().toStdString();
    // A units factor of zero is replaced by 1.0, so the scale is never zero.
    typed.scale = doc.GetUnitsFactor() != 0.0 ? doc.GetUnitsFactor() : 1.0;
    typed.origin = doc.coordinateOrigin;
    // The origin is the fallback base, kept when the document reports no last point.
    typed.base = doc.coordinateOrigin;
    PointRecord last;
    if (doc.GetLastLevelPoint(last) != 0)
        typed.base = last;
    if (doc.IsWorkplaneOn())
        typed.plane = &doc.GetWorkplane();
    // Only the three coordinates make the round trip; the record's other members keep their
    // values.
    double xyz[3] = {w.x, w.y, w.z};
    ApplyTypedCoordinates(view.typedFlags, typed, xyz);
    w.x = xyz[0];
    w.y = xyz[1];
    w.z = xyz[2];
    return true;
}
