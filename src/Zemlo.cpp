#include "Zemlo.h"

// The program takes no command line; the arguments are in the signature because Qt's Windows
// entry point calls main(argc, argv).
int main(int, char **)
{
    StartUp();
    Application->Run();
    return 0;
}
