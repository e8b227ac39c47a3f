#pragma once

#include <string>
#include <string_view>

namespace chainly {

// The player's account identities, kept in the platform preferences; every write is saved at once.
class LoginData {
public:
    // The player's id on the game server as text; "-1" until an account exists.
    std::string userId() const;
    void SetUserId(std::string_view value);
    std::string GoogleId() const;
    void SetGoogleId(std::string_view value);
    std::string FacebookId() const;
    void SetFacebookId(std::string_view value);
    std::string AppleId() const;
    void SetAppleId(std::string_view value);

    // The account guard of every server call: `userId` parses as a 32-bit integer above 0.
    bool HasAccount() const;
};

}
