// Program entry: start the program, run the message loop until the main window
// is closed, and end it.
#include <cstdio>

#include "app/program.h"
#include "platform/window.h"

int main() {
    plat::CloseOnEndSignals();
    if (!StartProgram()) {
        std::fprintf(stderr, "ondrel: cannot open the main window: %s\n",
                     plat::LastWindowError().c_str());
        return 1;
    }
    RunMessageLoop();
    EndProcess(StopProgram());
}
