#include "ComCtrls.h"

#include "Reader.h"

TTabSheet::TTabSheet(QWidget *parent)
    : QWidget(parent)
{
    // A form description builds a page before adding it to its page control. Taking the
    // window's font now lays out the page's controls once, not once per font.
    if (const QWidget *form = windowUnderConstruction(); form && !parent)
        setFont(form->font());
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
}
