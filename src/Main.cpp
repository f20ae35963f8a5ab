/*
 * Opens the Messages window modally, building it only when none exists.
 */
#include "Main.h"

#include "Unit2.h"

TForm1 *Form1 = nullptr;

void TForm1::Messages1Click(TObject *)
{
    if (!Form2)
        Application->CreateForm(Form2);
    Form2->ShowModal();
    Form2->Close();
}
