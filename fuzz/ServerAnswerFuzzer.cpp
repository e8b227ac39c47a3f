// The game's side of every server answer: the first byte picks one of the network calls, the rest
// is the body the server answers it with, delivered through the Http seam as a real exchange. The
// answer is then also read field by field, every field kind on every member of every object in
// it, as the result handlers read them.
#include "FuzzCheck.h"
#include "net/LmWWW.h"
#include "net/NetworkHelper.h"
#include "net/ServerAnswer.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Reachability.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace chainly;
using chainly::fuzz::Require;

namespace {

using Json = ServerAnswer::Json;

// Answers nest a few levels; deeper ones are not the field readers' concern.
constexpr int kMaxWalkDepth = 32;

void ReadFields(const Json& value, int depth)
{
    if (depth > kMaxWalkDepth)
        return;
    if (value.is_array()) {
        NetworkHelper::SeasonResults(value);
        for (const Json& item : value)
            ReadFields(item, depth + 1);
        return;
    }
    if (!value.is_object())
        return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        ServerAnswer::Text(value, key);
        ServerAnswer::Int(value, key);
        ServerAnswer::Long(value, key);
        // Decimal texts read as the stores read them, "Infinity" included: whoever keeps one checks it.
        ServerAnswer::Double(value, key);
        ServerAnswer::Double(value, key, true);
        const auto number = ServerAnswer::Number(value, key);
        const auto truncated = ServerAnswer::TruncatedNumber(value, key);
        if (truncated)
            Require(number && std::trunc(*number) == *truncated, "a truncated number is not its number truncated", key);
        const Json object = ServerAnswer::Object(value, key);
        Require(object.is_null() || object.is_object(), "an object field read as another kind", key);
        const Json array = ServerAnswer::Array(value, key);
        Require(array.is_null() || array.is_array(), "an array field read as another kind", key);
        ReadFields(*it, depth + 1);
    }
}

// One network call for each kind of answer the game reads.
std::vector<std::function<void(NetworkHelper&)>> Calls()
{
    const NetworkHelper::Account account { "12", true };
    const NetworkHelper::BoardValues board { 100, 5, "US" };
    auto status = [](int) {};
    auto part = [](std::optional<Json>) {};
    auto season = [](int, std::optional<NetworkHelper::SeasonAnswer>) {};
    auto mail = [](bool, std::optional<Json>) {};
    return {
        [=](NetworkHelper& n) { n.LoginUser(LoginType::Guest, { "dev1", "dev1", "dev", "1.0.0", "", "US" }, [](std::optional<NetworkHelper::LoginAnswer>) {}); },
        [=](NetworkHelper& n) { n.SetUserData(account, "IsBgmOn", "1", status); },
        [=](NetworkHelper& n) { n.SetUserCoinData(account, { 1, 2, 3 }, status); },
        [=](NetworkHelper& n) { n.SetUserDataEndBlock(account, {}, status); },
        [=](NetworkHelper& n) { n.SetLeaderboardSeason(account, 0, season); },
        [=](NetworkHelper& n) { n.SetLeaderboardSeasonLateUpdate(account, 10, {}, season); },
        [=](NetworkHelper& n) { n.SetUserDataAll(account, {}, [](int, std::optional<Json>) {}); },
        [=](NetworkHelper& n) { n.GetMyInfo(account, 100, "US", part); },
        [=](NetworkHelper& n) { n.SetNickName(account, "Fuzzer", status); },
        [=](NetworkHelper& n) { n.DeleteAccount(account, "dev1", "US", status); },
        [=](NetworkHelper& n) { n.SendCouponCode(account, "dev1", "SPRING", [](int, std::optional<Json>) {}); },
        [=](NetworkHelper& n) { n.LoadUserMailBox(account, part); },
        [=](NetworkHelper& n) { n.GetUserMailBox(account, 1, mail); },
        [=](NetworkHelper& n) { n.GetCommonMailBox(account, 1, mail); },
        [=](NetworkHelper& n) { n.GetLeaderboardSeason(account, board, part); },
        [=](NetworkHelper& n) { n.GetLeaderboardHallOfFame(account, board, part); },
        [=](NetworkHelper& n) { n.GetLeaderboardBlockLocal(account, board, part); },
    };
}

struct Client {
    ManualClock clock;
    fuzz::SilentLog log;
    DesktopReachability reachability;
    RecordingHttp http;
    ScopedSeam<Clock> clockSeam { clock };
    ScopedSeam<Log> logSeam { log };
    ScopedSeam<Reachability> reachabilitySeam { reachability };
    ScopedSeam<Http> httpSeam { http };
    std::vector<std::function<void(NetworkHelper&)>> calls { Calls() };
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Client client;
    if (size < 1)
        return 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

    {
        LmWWW www;
        NetworkHelper network(www);
        network.SetSessionToken("1.12.0.0.mac");
        client.calls[data[0] % client.calls.size()](network);
        for (const auto& sent : client.http.sent) {
            if (!sent.answered && !sent.cancelled)
                client.http.Answer(sent.id, 200, body);
        }
        client.http.Pump();
        www.DropAll();
    }
    client.http.sent.clear();

    const auto answer = ServerAnswer::Read(true, body);
    if (answer)
        ReadFields(answer->json(), 0);
    return 0;
}
