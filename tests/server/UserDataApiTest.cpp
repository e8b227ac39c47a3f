/*
 * Tests the routes through which the game uploads a player's progress: the whole state at once,
 * the end of a block, single keys, coins and tier counts. Most tests sign a device in, upload, and
 * sign the same device in again to see what the server would restore. Refusals are expected as
 * 10013, and where a database snapshot is compared they must also leave everything unchanged.
 * FullUpload is the valid starting point; tests of bad input change one field of it at a time, so
 * a refusal can be traced to that field.
 */
#include "ServerTestSupport.h"
#include "UserDataApi.h"

namespace chainly::testing {
namespace {

class UserDataApiTest : public ServerHarness {
protected:
    // A complete upload that the server accepts, with every value sent as text, numbers included.
    // The values fit together: 900 coins gained less 903 used gives -3, and a negative balance is
    // allowed. The board has 40 cells, 1 to 10 four times over, and the mission lists hold 8, 8
    // and 3 entries. A test that changes one field relies on all the others staying valid.
    Json FullUpload(const std::string& id)
    {
        return { { "userId", id }, { "userAvatarIndex", "3" }, { "isReviewed", "1" }, { "isDoneTutorial", "1" }, { "dragCount", "12" },
            { "totalDragCount", "340" }, { "isBgmOn", "0" }, { "isFxOn", "1" }, { "isVibrationOn", "0" }, { "dailyBonusTime", "349123456" },
            { "dailyBonusCount", "2" }, { "coinCount", "-3" }, { "getCoin", "900" }, { "useCoin", "903" }, { "bestPowerRecord", "21" },
            { "bestScoreRecord", "123456,5" }, { "currentBestPower", "17" }, { "currentScore", "2048" }, { "nextStartPower", "4" },
            { "isNotificationOn", "1" }, { "missionData", "[1,0,0,0,0,0,0,2]" }, { "missionComplete", "[0,0,0,0,0,0,0,0]" },
            { "missionGoal", "[1,0,0]" },
            { "puzzleData", "[1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10,1,2,3,4,5,6,7,8,9,10]" } };
    }
};

TEST_P(UserDataApiTest, FullUploadIsWhatTheNextSignInRestores)
{
    const std::string id = Login("syncdevice");
    Json answer = Call("/User/setUserDataAll/", FullUpload(id));
    ASSERT_EQ(StatusOf(answer), 10000);
    const Json& d = answer["userData"];
    EXPECT_EQ(d["coinCount"], "-3");
    EXPECT_EQ(d["bestScoreRecord"], "123456.5") << "a comma reads as a decimal point";
    EXPECT_EQ(d["missionData"], "[1,0,0,0,0,0,0,2]");
    EXPECT_EQ(d["userAvatarIndex"], "3");

    // Tier counts are not part of the full upload and have their own route. Sending one afterwards
    // also shows that it leaves the progress id alone, since the sign-in below must still return
    // the id given by the upload.
    ASSERT_EQ(CallStatus("/User/setNumberCount/", { { "userId", id }, { "key", "NT5" }, { "data", "7" } }), 10000);
    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "syncdevice" }, { "deviceId", "syncdevice" } });
    const Json& r = login["userData"];
    EXPECT_EQ(r["uniqueId"], d["uniqueId"]) << "the uploader's progress id is the account's";
    const Json sent = FullUpload(id);
    // Every field sent must come back as the same text, the user id included. The best score is
    // left out because it was sent as "123456,5" and comes back as "123456.5".
    for (const auto& [field, value] : sent.items()) {
        if (field == "bestScoreRecord")
            continue;
        EXPECT_EQ(r[field], value) << field;
    }
    ASSERT_EQ(r["userNumberCount"].size(), 1u);
    EXPECT_EQ(r["userNumberCount"][0]["valueName"], "NT5");
    EXPECT_EQ(r["userNumberCount"][0]["valueCount"], "7");
}

TEST_P(UserDataApiTest, FullUploadGivesANewProgressIdSoOtherDevicesRestore)
{
    const std::string id = Login("firstdevice");
    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "firstdevice" }, { "deviceId", "firstdevice" } });
    Json up = Call("/User/setUserDataAll/", FullUpload(id));
    // The id from the sign-in before the upload is compared with the one in the upload's answer,
    // so the change has to come from the upload itself.
    EXPECT_NE(up["userData"]["uniqueId"], login["userData"]["uniqueId"]);
}

TEST_P(UserDataApiTest, OneBadFieldRefusesTheWholeUpload)
{
    const std::string id = Login("baddevice");
    const std::string before = DbSnapshot();
    // Each entry spoils one field: a flag other than 0 or 1, trailing letters, a JSON number where
    // text is expected, 99999999999 beyond 32 bits, 1e400 beyond a double, and lists that do not
    // parse or hold the wrong kind of value.
    const std::pair<const char*, Json> bad[] = {
        { "isBgmOn", "2" },
        { "dragCount", "12x" },
        { "dragCount", 12 },
        { "coinCount", "99999999999" },
        { "bestScoreRecord", "nan" },
        { "bestScoreRecord", "-5" },
        { "bestScoreRecord", "1e400" },
        { "bestPowerRecord", "719" },
        { "puzzleData", "[1,2," },
        { "puzzleData", "{\"a\":1}" },
        { "puzzleData", "[\"x\"]" },
        { "missionData", "not json" },
        { "userAvatarIndex", "99" },
    };
    for (const auto& [field, value] : bad) {
        Json upload = FullUpload(id);
        upload[field] = value;
        EXPECT_EQ(CallStatus("/User/setUserDataAll/", upload), 10013) << field << " = " << value.dump();
    }
    // Compared once after all the uploads, so a single field stored from any refused upload shows
    // up here.
    EXPECT_EQ(DbSnapshot(), before);
}

// `count` cells of `cell`, the last of them replaced by `last`.
std::string Board(const std::string& cell, const std::vector<std::string>& last = {}, std::size_t count = 40)
{
    // The replacements count towards the total: Board("1", { "719" }) is 39 cells of 1 and then
    // 719, still 40 in all. `last` must not be longer than `count`, as the unsigned subtraction
    // would wrap to a huge size.
    std::vector<std::string> cells(count - last.size(), cell);
    cells.insert(cells.end(), last.begin(), last.end());
    std::string text;
    // The opening bracket comes with the first cell, so a board needs at least one.
    for (const auto& c : cells)
        text += (text.empty() ? "[" : ",") + c;
    return text + "]";
}

// The text is the field's raw content, sent as a string and not as parsed JSON, which lets a case
// carry broken or oddly written lists.
struct FieldText {
    const char* field;
    std::string text;
};

// Every route that carries the field, each with the rest of its upload as the game sends it.
std::vector<std::pair<std::string, Json>> RoutesCarrying(const FieldText& c, const std::string& id, const Json& fullUpload)
{
    std::vector<std::pair<std::string, Json>> routes;
    Json all = fullUpload;
    all[c.field] = c.text;
    routes.emplace_back("/User/setUserDataAll/", all);
    // The board travels with the two end-of-block routes, the other fields with the single-key
    // route, so a board case yields three requests and a mission list case two. Checking each
    // route keeps them from drifting apart in what they accept.
    if (std::string(c.field) == "puzzleData") {
        const Json endBlock = { { "userId", id }, { "dragCount", "1" }, { "totalDragCount", "1" }, { "bestPowerRecord", "5" },
            { "bestScoreRecord", "10" }, { "currentScore", "10" }, { "currentBestPower", "5" }, { "nextStartPower", "0" },
            { "puzzleData", c.text } };
        routes.emplace_back("/User/setUserDataEndBlock/", endBlock);
        routes.emplace_back("/User/setUserDataEndBlockLateUpdate/", endBlock);
    } else {
        std::string key = c.field;
        // The single-key route is sent the name with a capital first letter: "missionData" becomes
        // "MissionData". The arithmetic holds only for names that start with a lower-case ASCII
        // letter.
        key[0] = static_cast<char>(key[0] - 'a' + 'A');
        routes.emplace_back("/User/setUserData/", Json { { "userId", id }, { "key", key }, { "data", c.text } });
    }
    return routes;
}

TEST_P(UserDataApiTest, BoardsAndMissionListsTheGameWouldNotRestoreAreRefused)
{
    const std::string id = Login("shapedevice");
    // A valid upload is stored first, so there is real progress that a wrongly accepted case would
    // overwrite.
    ASSERT_EQ(CallStatus("/User/setUserDataAll/", FullUpload(id)), 10000);
    const std::string before = DbSnapshot();
    // Many cases sit just past a limit whose inner side the next test accepts: 39 or 41 cells
    // against 40, tier 719 against 718, nine mission entries against eight, four goals against
    // three. 2147483648 is one more than a signed 32-bit integer holds. Putting the bad cell last
    // catches a check that looks only at the start of the board.
    const FieldText cases[] = {
        { "puzzleData", "[0]" },
        { "puzzleData", "[1.5]" },
        { "puzzleData", "[1,2,3]" },
        { "puzzleData", "[]" }, // the game uploads "null" when no game runs
        { "puzzleData", "" },
        { "puzzleData", Board("0") },
        { "puzzleData", Board("1", { "719" }) },
        { "puzzleData", Board("1", { "1.5" }) },
        { "puzzleData", Board("1", { "-1" }) },
        { "puzzleData", Board("1", { "1e308" }) },
        { "puzzleData", Board("1", { "\"1\"" }) },
        { "puzzleData", Board("1", { "null" }) },
        { "puzzleData", Board("1", { "[1]" }) },
        { "puzzleData", Board("1", {}, 39) },
        { "puzzleData", Board("1", {}, 41) },
        { "missionData", "[1e308,-1,0.5]" },
        { "missionData", "[0,0,0,0,0,0,0,0,0]" },
        { "missionData", "[2147483648]" },
        { "missionData", "[\"1\"]" },
        { "missionData", "[null]" },
        { "missionData", "null" },
        { "missionData", "{}" },
        { "missionComplete", "[0.5]" },
        { "missionComplete", "[-1,0,0,0,0,0,0,0]" },
        { "missionGoal", "[0,0,0,0]" },
        { "missionGoal", "[1e308]" },
    };
    for (const auto& c : cases) {
        for (const auto& [path, params] : RoutesCarrying(c, id, FullUpload(id)))
            EXPECT_EQ(CallStatus(path, params), 10013) << path << " " << c.field << " = " << c.text;
    }
    EXPECT_EQ(DbSnapshot(), before);
}

TEST_P(UserDataApiTest, BoardsAndMissionListsTheGameRestoresAreKept)
{
    const std::string id = Login("keptshapedevice");
    // Being accepted is not enough: the stored text must come back exactly as sent. "[5]" is
    // returned without padding and a board of "2.0" keeps its fractions, so the server may check
    // these lists but not rewrite them.
    const FieldText cases[] = {
        { "puzzleData", "null" },
        { "puzzleData", Board("1") },
        { "puzzleData", Board("3", { "718", "717" }) },
        { "puzzleData", Board("2.0") }, // the game reads a whole number written with a fraction
        { "missionData", "[40,12,3,0,1,0,0,2]" },
        { "missionData", "[0,0,0,0,0,0,0,0]" },
        { "missionData", "[5]" }, // a short list reads padded with zeros
        { "missionComplete", "[1,1,0,0,0,0,0,0]" },
        { "missionGoal", "[1,0,0]" },
        { "missionGoal", "[]" },
    };
    for (const auto& c : cases) {
        for (const auto& [path, params] : RoutesCarrying(c, id, FullUpload(id))) {
            ASSERT_EQ(CallStatus(path, params), 10000) << path << " " << c.field << " = " << c.text;
            // Signing in after each request, and not once at the end, shows that every route
            // stored the value; a later one would otherwise cover for an earlier one.
            Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "keptshapedevice" }, { "deviceId", "keptshapedevice" } });
            EXPECT_EQ(login["userData"][c.field], c.text) << path;
        }
    }
}

TEST_P(UserDataApiTest, BestRecordsNeverFall)
{
    const std::string id = Login("recorddevice");
    // Only the two records vary; the rest of the upload is the same valid filler each time, with
    // "null" for the board because no game is running.
    auto end = [&](const char* score, const char* power) {
        return CallStatus("/User/setUserDataEndBlockLateUpdate/",
            { { "userId", id }, { "dragCount", "1" }, { "totalDragCount", "1" }, { "bestPowerRecord", power }, { "bestScoreRecord", score },
                { "currentScore", "10" }, { "currentBestPower", "5" }, { "nextStartPower", "0" }, { "puzzleData", "null" } });
    };
    // Each record rises on its own, whatever the other does; the same upload twice is kept.
    const struct {
        const char* score;
        const char* power;
        const char* keptScore;
        const char* keptPower;
    } steps[] = {
        { "5000", "15", "5000", "15" },
        { "100", "9", "5000", "15" },
        { "6000", "9", "6000", "15" },
        { "10", "20", "6000", "20" },
        { "10", "20", "6000", "20" },
    };
    for (const auto& step : steps) {
        ASSERT_EQ(end(step.score, step.power), 10000);
        Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "recorddevice" }, { "deviceId", "recorddevice" } });
        EXPECT_EQ(login["userData"]["bestScoreRecord"], step.keptScore) << step.score << " " << step.power;
        EXPECT_EQ(login["userData"]["bestPowerRecord"], step.keptPower) << step.score << " " << step.power;
        EXPECT_EQ(login["userData"]["puzzleData"], "null");
        // The current score is no record: it takes the uploaded 10 even while the best score stays
        // far above it.
        EXPECT_EQ(login["userData"]["currentScore"], "10");
    }
}

TEST_P(UserDataApiTest, KeyReportsTakeOnlyTheGamesKeys)
{
    const std::string id = Login("keydevice");
    struct Case {
        const char* key;
        const char* data;
        int status;
    };
    // A known key still needs a valid value, so "yes" is refused for a flag that took "0" before.
    // Ids and coins are refused whatever the value, which keeps this route from changing the
    // account's identity or balance.
    const Case cases[] = {
        { "IsBgmOn", "0", 10000 },
        { "MissionGoal", "[1,1,0]", 10000 },
        { "DailyBonusTime", "349999999", 10000 },
        { "isNotificationOn", "1", 10000 },
        { "IsBgmOn", "yes", 10013 },
        { "CoinCount", "999999", 10013 }, // coins come only with the coin report
        { "userId", "1", 10013 },
        { "uniqueId", "x", 10013 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallStatus("/User/setUserData/", { { "userId", id }, { "key", c.key }, { "data", c.data } }), c.status) << c.key;
    Json answer = Call("/User/setUserData/", { { "userId", id }, { "key", "IsFxOn" }, { "data", "0" } });
    EXPECT_TRUE(answer["result"]["config"].is_object());
    EXPECT_TRUE(answer["result"]["config"]["quarterIndex"].is_string()) << "every config carries the season label";
    EXPECT_TRUE(answer["mailCount"].is_number());
    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "keydevice" }, { "deviceId", "keydevice" } });
    // The first accepted report is still in place after the refused "yes", and the balance is
    // still 0 after the refused 999999.
    EXPECT_EQ(login["userData"]["isBgmOn"], "0");
    EXPECT_EQ(login["userData"]["missionGoal"], "[1,1,0]");
    EXPECT_EQ(login["userData"]["coinCount"], "0");
}

TEST_P(UserDataApiTest, CoinReportTakesNumbers)
{
    const std::string id = Login("coindevice");
    // This route wants JSON numbers, the reverse of the full upload, where a number in place of
    // text is refused. One text value among valid numbers is enough to refuse the report.
    EXPECT_EQ(CallStatus("/User/setUserCoinData/", { { "userId", id }, { "coinCount", "5" }, { "getCoin", 5 }, { "useCoin", 0 } }), 10013);
    Json ok = Call("/User/setUserCoinData/", { { "userId", id }, { "coinCount", 50 }, { "getCoin", 70 }, { "useCoin", 20 } });
    EXPECT_EQ(StatusOf(ok), 10000);
    EXPECT_TRUE(ok["result"]["config"].is_object());
    Json login = Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", "coindevice" }, { "deviceId", "coindevice" } });
    // The numbers sent come back as text at sign-in: 70 gained less 20 used is reported as "50".
    EXPECT_EQ(login["userData"]["coinCount"], "50");
    EXPECT_EQ(login["userData"]["useCoin"], "20");
}

TEST_P(UserDataApiTest, TierCountKeys)
{
    const std::string id = Login("tierdevice");
    // Accepted keys are NT followed by 0 to 99 in its plain form. "NT05" is refused although 5 is
    // in range, so one tier cannot be stored under two names.
    const std::pair<const char*, int> keys[] = { { "NT0", 10000 }, { "NT99", 10000 }, { "NT100", 10013 }, { "NT05", 10013 }, { "NT", 10013 },
        { "XX5", 10013 }, { "NT-1", 10013 } };
    for (const auto& [key, status] : keys)
        EXPECT_EQ(CallStatus("/User/setNumberCount/", { { "userId", id }, { "key", key }, { "data", "1" } }), status) << key;
}

CHAINLY_SERVER_BACKENDS(UserDataApiTest);

}
}
