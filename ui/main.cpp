/*
 * Prepares the application, then runs the program on the arguments after its name.
 */
#include "Program.h"
#include "TApplication.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    PrepareApplication(application);
    return RunProgram(QCoreApplication::arguments().mid(1));
}
