#include "Main.h"

int main()
{
    Application->Initialize();
    Application->Title = QStringLiteral("Zemlo by Kestrin");
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
