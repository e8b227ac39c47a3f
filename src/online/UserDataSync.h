#pragma once

#include "data/MoveReports.h"
#include "engine/Signal.h"
#include "net/ServerAnswer.h"
#include "net/NetworkHelper.h"

#include <functional>
#include <string_view>
#include <vector>

namespace chainly {

class GameData;
class LoginData;
struct RecordField;

// The server's copy of the player record: hears the record's changes and reports them, builds the
// uploads from the record, and applies what the answers bring back to it. The network client
// below sees plain values only.
class UserDataSync final : public MoveReports {
public:
    UserDataSync(GameData& data, NetworkHelper& network, LoginData& login);
    UserDataSync(const UserDataSync&) = delete;
    UserDataSync& operator=(const UserDataSync&) = delete;

    // The record's reports; the setters that change a reported value call these through its signals.
    void SetUserData(std::string_view key, std::string_view data);
    void SetUserCoinData();
    void SetNumberCount(std::string_view key, std::string_view data);

    // The end-of-move upload of the record's board and records; the status, 10001 when no answer came.
    void SetUserDataEndBlock(std::function<void(int)> returnValue);
    // The same throttled, unless the record's save flag forces it now (the flag is cleared).
    void SetUserDataEndBlockLateUpdate(std::function<void(int)> returnValue) override;

    // The season reports; a usable answer lands in the record's listSeasonUserData and season score.
    // At scene start, with 0: also takes the server's season score when it is higher.
    void SetLeaderboardSeason(double getScore, std::function<void(int)> returnValue);
    void SetLeaderboardSeasonLateUpdate(double getScore, std::function<void(int)> returnValue) override;
    // A new season began, with the seconds it has left: the screen that opens its popup connects here.
    Signal<int> showPopupNewSeason;

    // The restore: the server's copy of the record replaces the device's, field by field, the tier
    // counts last. Only a record that IsRestorable holds is written; the answer is checked first so a
    // broken one leaves the device's record as it was. True when it was written.
    bool SetUserData(const ServerAnswer::Json& userData);
    // The whole record as the server takes it: every field a record of the user data needs, as text,
    // the account's id above 0 and a progress id.
    static bool IsRestorable(const ServerAnswer::Json& userData);
    // The full upload of the record (and its tier counts, throttled as always); the status and the
    // answer's "userData" when it has one.
    void SetUserDataAll(NetworkHelper::UserDataHandler returnValue);
    NetworkHelper::UserDataAllValues UserDataAllValues() const;

    // The account every server call carries: LoginData's id and its account guard.
    NetworkHelper::Account Account() const;
    // The device's country code as every call carries it.
    std::string CountryCode() const;

private:
    NetworkHelper::EndBlockValues EndBlockValues() const;
    NetworkHelper::ProfileValues ProfileValues() const;
    void WriteEntry(const RecordField& field, const ServerAnswer::Json& userData);
    void RestoreNumberCounts(const ServerAnswer::Json& userData);
    void ApplySeason(const NetworkHelper::SeasonAnswer& season);

    GameData& m_data;
    NetworkHelper& m_network;
    LoginData& m_login;
    std::vector<ScopedConnection> m_connections;
};

}
