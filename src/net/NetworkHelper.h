#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chainly {

// The game-server client, as far as the player record needs it: the fire-and-forget reports
// that its setters make. Their results are never awaited. Until the transport is in place
// every report is kept in `reports` (in call order) and nothing is sent.
class NetworkHelper {
public:
    NetworkHelper() = default;
    NetworkHelper(const NetworkHelper&) = delete;
    NetworkHelper& operator=(const NetworkHelper&) = delete;
    virtual ~NetworkHelper() = default;

    // The app's client.
    static NetworkHelper& Instance();

    // One key of the player record and its new value as text ("/User/setUserData/").
    virtual void SetUserData(std::string_view key, std::string_view data);
    // The coin counters ("/User/setUserCoinData/"); the values are read from the record.
    virtual void SetUserCoinData();
    // One number-type count, key "NT{0}" ("/User/setNumberCount/").
    virtual void SetNumberCount(std::string_view key, std::string_view data);

    struct Report {
        std::string call;
        std::string key;
        std::string data;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
};

}
