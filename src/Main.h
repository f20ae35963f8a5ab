#pragma once

#include "ui_Main.h"
#include "vcl/Forms.h"

// The main window: the message log, the menu bar and the Stop and Disconnect buttons.
class TForm1 : public TForm, public Ui::Form1
{
    Q_OBJECT
public:
    using TForm::TForm;

public slots:
    void Messages1Click(TObject *Sender);
};

extern TForm1 *Form1;
