// A header takes its folder's rule.
#pragma once
#include "audio/gains.h"
