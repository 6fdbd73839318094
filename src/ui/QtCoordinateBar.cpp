// The coordinate bar under the main tool bar: the layer list and the fields X to DZ.
#include "ui/QtCoordinateBar.h"

#include <cstdio>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "doc/CoordinateEntry.h"

CoordinateBar::CoordinateBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("coordbar-4001"));
    setMovable(false);
    setFloatable(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    m_layers = new QComboBox(this);
    m_layers->setObjectName(QStringLiteral("control-6008"));
    m_layers->setFont(font);
    for (int i = 0; i < 256; ++i)
        m_layers->addItem(QString::number(i), i << 16); // the layer number in the high word
    m_layers->setCurrentIndex(1);
    m_layers->setFixedWidth(102);
    addWidget(m_layers);
    static const char* const kLabels[6] = {"X:", "Y:", "Z:", "DX:", "DY:", "DZ:"};
    for (int i = 0; i < kCoordFieldCount; ++i) {
        addWidget(new QLabel(QString::fromLatin1(kLabels[i]), this));
        auto* field = new QLineEdit(QStringLiteral("0"), this);
        field->setObjectName(QStringLiteral("control-%1").arg(kCoordFieldFirst + i));
        field->setAlignment(Qt::AlignRight);
        field->setFont(font);
        field->setFixedWidth(72);
        addWidget(field);
        m_fields[static_cast<std::size_t>(i)] = field;
    }
}

QLineEdit* CoordinateBar::Field(int id) const
{
    const int i = id - kCoordFieldFirst;
    return i >= 0 && i < kCoordFieldCount ? m_fields[static_cast<std::size_t>(i)] : nullptr;
}

void CoordinateBar::ShowValues(int firstField, const double values[3],
                               const std::int16_t typed[6])
{
    for (int k = 0; k < 3; ++k) {
        const int id = firstField + k;
        QLineEdit* field = Field(id);
        if (!field || (typed && typed[id - kCoordFieldFirst]))
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.4lf", values[k]);
        field->setText(QString::fromLatin1(text));
    }
}

CoordinateBar* FindCoordinateBar(QWidget* mainWindow)
{
    return mainWindow ? mainWindow->findChild<CoordinateBar*>(QStringLiteral("coordbar-4001"))
                      : nullptr;
}
