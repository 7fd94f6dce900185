// Where the standard streams reach the terminal by themselves.
#include "platform/console.h"

namespace plat {

void AttachParentConsole() {}

}  // namespace plat
