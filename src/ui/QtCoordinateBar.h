// The coordinate bar under the main tool bar: the layer list and the fields X to DZ.
#pragma once

#include <array>
#include <cstdint>

#include <QToolBar>

class CTarvView;
struct PointRecord;
class QComboBox;
class QLineEdit;

class CoordinateBar : public QToolBar {
    Q_OBJECT
public:
    // The wide bar (4001) shows its fields in one row; the narrow one (4039) X, Y, Z over
    // DX, DY, DZ for windows too narrow for the wide one.
    explicit CoordinateBar(QWidget* parent = nullptr, bool narrow = false);
    bool IsNarrow() const { return m_narrow; }

    // Field 6001 to 6006 (X, Y, Z, DX, DY, DZ); null for any other id.
    QLineEdit* Field(int id) const;
    QComboBox* LayerList() const { return m_layers; }
    // The read-outs: "%.4lf" into every field whose typed flag is clear.
    void ShowValues(int firstField, const double values[3], const std::int16_t typed[6]);
    // Every field back to "0", as at start-up (the last drawing has closed).
    void ShowZeros();
    // The view's typed values pin the point; false when none is typed.
    bool ApplyTyped(CTarvView& view, PointRecord& w) const;
    // A value entered in field 6001 to 6006 and left: its typed flag on, the opposite one
    // off, and the cursor of the active view moves to the typed point.
    void OnFieldChanged(int fieldId);

private:
    std::array<QLineEdit*, 6> m_fields{};
    QComboBox* m_layers = nullptr;
    bool m_narrow = false;
};

// The main window's coordinate bar in use: the shown one, else the wide one; null without any.
CoordinateBar* FindCoordinateBar(QWidget* mainWindow);
// One of the two bars by its template id (4001 wide, 4039 narrow).
CoordinateBar* FindCoordinateBar(QWidget* mainWindow, int templateId);
