// A source no target lists (the other system's) is left to the build that has it.
#include "audio/snapshot.h"
