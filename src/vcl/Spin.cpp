#include "Spin.h"

#include "Clipboard.h"

#include <QLineEdit>

#include <limits>

TSpinEdit::TSpinEdit(QWidget *parent)
    : QSpinBox(parent)
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(locale);
    applyBounds();
    takeOverPaste(lineEdit());
}

void TSpinEdit::setMinValue(int value)
{
    m_min = value;
    applyBounds();
}

void TSpinEdit::setMaxValue(int value)
{
    m_max = value;
    applyBounds();
}

void TSpinEdit::applyBounds()
{
    // A minimum of 5 set before its maximum gives setRange(5, 0), which Qt narrows to 5 alone.
    if (m_min == 0 && m_max == 0)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(m_min, m_max);
}
