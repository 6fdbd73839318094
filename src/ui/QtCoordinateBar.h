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
    explicit CoordinateBar(QWidget* parent = nullptr);

    // Field 6001 to 6006 (X, Y, Z, DX, DY, DZ); null for any other id.
    QLineEdit* Field(int id) const;
    QComboBox* LayerList() const { return m_layers; }
    // The read-outs: "%.4lf" into every field whose typed flag is clear.
    void ShowValues(int firstField, const double values[3], const std::int16_t typed[6]);
    // The view's typed values pin the point; false when none is typed.
    bool ApplyTyped(CTarvView& view, PointRecord& w) const;

private:
    std::array<QLineEdit*, 6> m_fields{};
    QComboBox* m_layers = nullptr;
};

// The main window's coordinate bar, when it has one.
CoordinateBar* FindCoordinateBar(QWidget* mainWindow);
