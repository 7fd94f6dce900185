// Where the standard streams reach the terminal by themselves.
#include "platform/console.h"

namespace plat {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void AttachParentConsole() {}

}  // namespace plat
