#pragma once

#include "ApiContext.h"

#include <string>

namespace chainly {

class Router;

// Accounts and identities. A guest account belongs to a device id; a Google, Facebook or Apple
// id is linked to the account in use on the device the first time it signs in there, and from
// then on signs in to that account on any device. Unlinking keeps at least one identity.
class AccountApi {
public:
    static void Register(Router& router);

    // "1.10.2" against "1.9": true when a is lower, comparing the dotted numbers in turn.
    static bool VersionBelow(const std::string& a, const std::string& b);
    // Printable ASCII without spaces, 1 to 128 characters: what device and identity ids look like.
    static bool IsPlainId(const std::string& id);

    static Reply Login(ApiContext& c);
    static Reply GetMyInfo(ApiContext& c);
    static Reply SetNickName(ApiContext& c);
    static Reply SetAvatarIndex(ApiContext& c);
    static Reply SetLogout(ApiContext& c);
    static Reply DeleteUser(ApiContext& c);
};

}
