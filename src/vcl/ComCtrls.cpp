#include "ComCtrls.h"

TTabSheet::TTabSheet(QWidget *parent)
    : QWidget(parent)
{
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
}
