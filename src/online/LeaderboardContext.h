#pragma once

#include "net/NetworkHelper.h"

namespace chainly {

class ConfigManager;
class GameData;
class LoginData;
class Localization;
class PopupController;
class UserDataSync;

// What the leaderboard popups read and call, handed over by the composition root.
struct LeaderboardContext {
    GameData& data;
    LoginData& login;
    NetworkHelper& network;
    // The account and the device's country every request carries.
    UserDataSync& sync;
    ConfigManager& config;
    Localization& localization;
    PopupController& popups;
};

// One board request of NetworkHelper's family.
using BoardFetch = void (NetworkHelper::*)(const NetworkHelper::Account&, const NetworkHelper::BoardValues&, NetworkHelper::BoardHandler);

}
