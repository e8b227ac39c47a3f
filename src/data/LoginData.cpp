/*
 * Keeps each account identity as text under its own preference key and holds no copy, so a getter
 * reads what the preferences have at that moment and each setter writes and saves in one step.
 */
#include "data/LoginData.h"

#include "data/NumberText.h"
#include "platform/Preferences.h"

namespace chainly {

namespace {

    std::string Read(std::string_view key, std::string_view def) { return Preferences::Get().GetString(key, def); }

    void Write(std::string_view key, std::string_view value)
    {
        Preferences::Get().SetString(key, value);
        Preferences::Get().Save();
    }

}

std::string LoginData::userId() const { return Read("userId", "-1"); }
void LoginData::SetUserId(std::string_view value) { Write("userId", value); }
std::string LoginData::GoogleId() const { return Read("GoogleId", ""); }
void LoginData::SetGoogleId(std::string_view value) { Write("GoogleId", value); }
std::string LoginData::FacebookId() const { return Read("FacebookId", ""); }
void LoginData::SetFacebookId(std::string_view value) { Write("FacebookId", value); }
std::string LoginData::AppleId() const { return Read("AppleId", ""); }
void LoginData::SetAppleId(std::string_view value) { Write("AppleId", value); }

bool LoginData::HasAccount() const
{
    // The default "-1" fails the test, and so does a text that does not parse: "2147483648" is
    // past the 32-bit range and counts as 0.
    return NumberText::ParseInt(userId()).value_or(0) > 0;
}

}
