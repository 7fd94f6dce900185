// Includes that the include check must refuse, beside ones it must let through.
#include <vector>
#include "simulation/scene.h"
#include "scene_helpers.h"
#include "../audio/snapshot.h"
  #  include <audio/mixer.h>
