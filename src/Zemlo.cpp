/*
 * Builds the main window, then runs the event loop until it ends.
 */
#include "Zemlo.h"

int main()
{
    StartUp();
    Application->Run();
    return 0;
}
