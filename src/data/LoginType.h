#pragma once

namespace chainly {

// How the player signs in; the numbers go to the server.
enum class LoginType {
    None = 0,
    Google = 1,
    Apple = 2,
    Facebook = 3,
    Guest = 4,
};

}
