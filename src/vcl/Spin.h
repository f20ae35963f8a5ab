#pragma once

#include <QSpinBox>

// An integer field with arrows. Bounds of 0 and 0 mean no bounds at all, so the field takes
// every integer of its range whatever order the description gives the bounds and the value in.
// Text is read in the C locale, so the same keys mean the same number on every desktop.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    void setMinValue(int value);
    void setMaxValue(int value);
    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) { m_tabOrder = order; }

private:
    void applyBounds();

    int m_min = 0;
    int m_max = 0;
    int m_tabOrder = -1;
};
