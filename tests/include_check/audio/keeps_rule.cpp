// Includes that the include check must let through.
#include "audio/snapshot.h"
#include "simulation/scene.h"
#include "gtest/gtest.h"
