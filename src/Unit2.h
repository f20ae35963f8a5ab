#pragma once

#include "ui_Unit2.h"
#include "vcl/Forms.h"

// The Messages window: the message rows of the Connection, Hello and Unsolicited pages.
// It is hidden, not destroyed, when closed, so what the user enters lasts for the run.
class TForm2 : public TForm, public Ui::Form2
{
    Q_OBJECT
public:
    using TForm::TForm;
};

extern TForm2 *Form2;
