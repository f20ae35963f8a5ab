#include "ComCtrls.h"

#include "Forms.h"

TTabSheet::TTabSheet(QWidget *parent)
    : QWidget(parent)
{
    // A form description builds a page before adding it to its page control. Taking the
    // window's font now lays out the page's controls once, not once per font.
    if (const TForm *form = TForm::underConstruction(); form && !parent)
        setFont(form->font());
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
}
