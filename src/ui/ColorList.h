#pragma once

#include "engine/Color.h"

#include <vector>

namespace chainly {

// The block colour table indexed by power (entry p modulo its length), handed to popups that draw numbers.
using ColorList = std::vector<Color>;

}
