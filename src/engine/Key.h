#pragma once

namespace chainly {

// Keys the game reacts to. Back is the phone's back key (Escape on the desktop); the rest edit text.
enum class Key { Back, Backspace, Delete, Enter, Left, Right, Home, End };

}
