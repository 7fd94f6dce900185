// Placeholder entry until the main window is built.
#include <cstdio>

int main() {
    std::fputs("ondrel: the program window is not built yet\n", stderr);
    return 1;
}
