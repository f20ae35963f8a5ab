#pragma once

#include <QSpinBox>

// An integer field with arrows. Bounds of 0 and 0 mean no bounds at all, so the field takes
// every integer of its range whatever order the description gives the bounds and the value in.
// Text is read in the C locale, so the same keys mean the same number on every desktop.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    void setMinValue(int value);
    void setMaxValue(int value);
    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }

private:
    void applyBounds();

    int m_min = 0;
    int m_max = 0;
};
