// The game's uploads and the server's checks both read the record's table: what the client sends
// on a path is what the server takes there, field for field.
#include "ServerTestSupport.h"

#include "data/GameData.h"
#include "data/PlayerRecordSandbox.h"
#include "net/NetworkHelper.h"
#include "envelope/ResultCode.h"
#include "record/RecordKeys.h"

#include <functional>
#include <set>

namespace chainly::testing {
namespace {

const NetworkHelper::Account kAccount { "0", true };

struct ClientUpload {
    const RecordUpload* upload;
    Json params;
};

// A board in play: forty cells, the last at the highest power.
nlohmann::json BoardInPlay()
{
    nlohmann::json board = nlohmann::json::array();
    for (int cell = 0; cell < 39; ++cell)
        board.push_back(1 + cell % 12);
    board.push_back(718);
    return board;
}

// The full upload of a record as the game keeps it: a fresh one (no game running, the default
// missions) and one in play. The harness's clock dates the missions.
std::vector<Json> RecordUploadsOfTheGame()
{
    std::vector<Json> uploads;
    test::PlayerRecordSandbox fresh;
    uploads.push_back(NetworkHelper::UserDataAllParams(kAccount, fresh.services.sync.UserDataAllValues()));
    test::PlayerRecordSandbox playing;
    GameData& data = playing.data();
    data.SetPuzzleData(BoardInPlay());
    data.SetMissionData(nlohmann::json::array({ 40, 12, 3, 0, 1, 0, 0, 2 }));
    data.SetMissionComplete(nlohmann::json::array({ 1, 1, 0, 0, 0, 0, 0, 0 }));
    data.SetMissionGoal(nlohmann::json::array({ 1, 0, 0 }));
    data.SetBestPowerRecord(718);
    data.SetCurrentBestPower(718);
    uploads.push_back(NetworkHelper::UserDataAllParams(kAccount, playing.services.sync.UserDataAllValues()));
    return uploads;
}

std::vector<ClientUpload> ClientUploads()
{
    NetworkHelper::EndBlockValues endBlock { 12, 340, 21, 2048.5, 1024.25, 17, 4, BoardInPlay() };
    Json endBlockParams = NetworkHelper::EndBlockParams(kAccount, endBlock);
    NetworkHelper::EndBlockValues gameOver { 12, 340, 21, 2048.5, 0, 1, 0, nlohmann::json() };
    std::vector<ClientUpload> uploads {
        { &RecordUploads::endBlock, endBlockParams },
        { &RecordUploads::endBlockLateUpdate, endBlockParams },
        { &RecordUploads::endBlockLateUpdate, NetworkHelper::EndBlockParams(kAccount, gameOver) },
        { &RecordUploads::coin, NetworkHelper::CoinParams(kAccount, { 30, 900, 870 }) },
    };
    for (Json& params : RecordUploadsOfTheGame())
        uploads.push_back({ &RecordUploads::userDataAll, std::move(params) });
    return uploads;
}

// A value of the field's kind that its check refuses.
Json Refused(const UploadField& f)
{
    if (f.form == WireForm::Number)
        return "5";
    switch (f.field->kind) {
    case RecordKind::Flag:
        return "2";
    case RecordKind::Power:
        return "719";
    case RecordKind::Double:
        return "-1";
    case RecordKind::Board:
        return "[999]";
    case RecordKind::Array:
        return "[0.5]";
    default:
        return "x";
    }
}

// A value its check takes that no new record holds.
std::optional<Json> Taken(const RecordField& f)
{
    switch (f.kind) {
    case RecordKind::Flag:
        return f.fresh == "0" ? "1" : "0";
    case RecordKind::Int:
    case RecordKind::Long:
    case RecordKind::Power:
    case RecordKind::Double:
        return "7";
    case RecordKind::Board:
        return CompactJson::Print(nlohmann::json(std::vector<int>(40, 7)));
    case RecordKind::Array:
        return "[7]";
    default:
        return std::nullopt;
    }
}

class RecordUploadsTest : public ServerHarness {
protected:
    Json Restored(const std::string& device)
    {
        return Call("/User/login/", { { "loginType", "GUEST" }, { "loginId", device }, { "deviceId", device } })["userData"];
    }
};

TEST_P(RecordUploadsTest, EveryFieldTheClientSendsIsCheckedAndKept)
{
    int devices = 0;
    for (auto [upload, params] : ClientUploads()) {
        SCOPED_TRACE(std::string(upload->path));
        std::vector<std::string> names { "userId" };
        for (const UploadField& f : upload->fields)
            names.emplace_back(f.field->name);
        std::vector<std::string> sent;
        for (const auto& item : params.items())
            sent.push_back(item.key());
        ASSERT_EQ(sent, names) << "the client sends the table's fields in its order";

        const std::string device = "kept" + std::to_string(devices++);
        params["userId"] = Login(device);
        for (const UploadField& f : upload->fields) {
            Json bad = params;
            bad[std::string(f.field->name)] = Refused(f);
            EXPECT_EQ(CallStatus(std::string(upload->path), bad), ResultCode::RESULT_ERROR_WRONG_DATA) << f.field->name << " is checked";
        }
        ASSERT_EQ(CallStatus(std::string(upload->path), params), 10000);
        const Json record = Restored(device);
        for (const UploadField& f : upload->fields) {
            const std::string name(f.field->name);
            const Json& value = params[name];
            EXPECT_EQ(record[name], value.is_string() ? value.get<std::string>() : value.dump()) << name << " is kept";
        }
    }
}

TEST_P(RecordUploadsTest, FieldsAnUploadDoesNotCarryAreLeftAlone)
{
    int devices = 0;
    for (auto [upload, params] : ClientUploads()) {
        SCOPED_TRACE(std::string(upload->path));
        const std::string device = "alone" + std::to_string(devices++);
        params["userId"] = Login(device);
        for (const RecordField* f : RecordKeys::userData) {
            auto taken = Taken(*f);
            if (f->server == ServerCopy::UserData && taken && !upload->Carries(*f))
                params[std::string(f->name)] = *taken;
        }
        ASSERT_EQ(CallStatus(std::string(upload->path), params), 10000);
        const Json record = Restored(device);
        for (const RecordField* f : RecordKeys::userData) {
            if (f->server == ServerCopy::UserData && !upload->Carries(*f)) {
                EXPECT_EQ(record[std::string(f->name)], f->fresh) << f->name;
            }
        }
    }
}

TEST_P(RecordUploadsTest, EveryKeyTheRecordReportsIsOneTheServerTakes)
{
    test::PlayerRecordSandbox sandbox;
    GameData& data = sandbox.data();
    std::vector<std::pair<std::string, std::string>> reported;
    ScopedConnection heard = data.userDataChanged.Connect(
        [&](std::string_view key, std::string_view text) { reported.emplace_back(std::string(key), std::string(text)); });
    const std::function<void()> setters[] = {
        [&] { data.SetIsReviewed(true); },
        [&] { data.SetIsDoneTutorial(true); },
        [&] { data.SetIsBgmOn(false); },
        [&] { data.SetIsFxOn(false); },
        [&] { data.SetIsVibrationOn(false); },
        [&] { data.SetIsNotificationOn(true); },
        [&] { data.SetDailyBonusTime(349123456); },
        [&] { data.SetDailyBonusCount(3); },
        [&] { data.SetMissionData(nlohmann::json::array({ 1, 0, 0, 0, 0, 0, 0, 2 })); },
        [&] { data.SetMissionComplete(nlohmann::json::array({ 0, 1, 0, 0, 0, 0, 0, 0 })); },
        [&] { data.SetMissionGoal(nlohmann::json::array({ 1, 0, 0 })); },
    };
    for (const auto& set : setters)
        set();

    const std::string device = "reports";
    const std::string id = Login(device);
    std::set<std::string> keys;
    for (const auto& [key, text] : reported) {
        keys.insert(key);
        EXPECT_EQ(CallStatus("/User/setUserData/", { { "userId", id }, { "key", key }, { "data", text } }), 10000) << key;
    }
    const Json record = Restored(device);
    for (const auto& [key, text] : reported) {
        const RecordField* f = RecordKeys::FindReported(key);
        ASSERT_NE(f, nullptr) << key;
        EXPECT_EQ(record[std::string(f->name)], text) << key;
    }
    std::set<std::string> table;
    for (const RecordField* f : RecordKeys::userData) {
        if (f->reported)
            table.emplace(f->key);
    }
    EXPECT_EQ(keys, table) << "the record reports exactly the keys the table marks";
}

CHAINLY_SERVER_BACKENDS(RecordUploadsTest);

}
}
