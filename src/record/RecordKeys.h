/*
 * Describes the player record as constant rows, then groups pointers to those rows into the user
 * data and the uploads. A row alone reaches neither: it has to be listed in userData to be found
 * by name or key, and in an upload's fields to be sent by it. The lists point at the rows instead
 * of copying them, which matters because RecordUpload::Carries compares addresses.
 */
#pragma once

#include "record/RecordField.h"

#include <string_view>

namespace chainly {

// Every value of the player record: its name in the user data the server sends and takes, its key
// on the device, and where each side keeps it. GameData's properties, the uploads and the
// server's checks all read these rows.
namespace RecordKeys {

    using K = RecordKind;
    using S = RecordStore;
    using E = RecordEncoding;
    using C = ServerCopy;

    // The values follow RecordField's order: name, key, kind, store, encoding, server copy, fresh
    // text, reported. Where the last two are left out, as here, the row has no fresh text and
    // isn't reported by key.
    inline constexpr RecordField userId { "userId", "userId", K::Text, S::Login, E::Text, C::Account };
    inline constexpr RecordField userName { "userName", "UserName", K::Text, S::CustomPrefs, E::Text, C::Account };
    inline constexpr RecordField supportId { "supportId", "SupportId", K::Text, S::Preferences, E::Text, C::Account };
    inline constexpr RecordField uniqueId { "uniqueId", "UniqueId", K::Text, S::Preferences, E::Text, C::Account };
    inline constexpr RecordField userAvatarIndex { "userAvatarIndex", "UserAvatarIndex", K::AvatarIndex, S::CustomPrefs, E::Int, C::Account };
    // The closing true marks a field that is reported by its device key as soon as it is set;
    // FindReported matches that key, "IsReviewed", not the name "isReviewed".
    inline constexpr RecordField isReviewed { "isReviewed", "IsReviewed", K::Flag, S::CustomPrefs, E::BoolAsInt, C::UserData, "0", true };
    inline constexpr RecordField isDoneTutorial { "isDoneTutorial", "IsDoneTutorial", K::Flag, S::CustomPrefs, E::BoolAsInt, C::UserData, "0", true };
    // Not reported on its own: the count reaches the server with the end-of-block uploads or the
    // full one.
    inline constexpr RecordField dragCount { "dragCount", "DragCount", K::Int, S::CustomPrefs, E::Int, C::UserData, "0" };
    inline constexpr RecordField totalDragCount { "totalDragCount", "TotalDragCount", K::Int, S::CustomPrefs, E::Int, C::UserData, "0" };
    // The fresh text "1" means a new record starts with this switched on, as with the two flags
    // below.
    inline constexpr RecordField isBgmOn { "isBgmOn", "IsBgmOn", K::Flag, S::CustomPrefs, E::BoolAsInt, C::UserData, "1", true };
    inline constexpr RecordField isFxOn { "isFxOn", "IsFxOn", K::Flag, S::CustomPrefs, E::BoolAsInt, C::UserData, "1", true };
    inline constexpr RecordField isVibrationOn { "isVibrationOn", "IsVibrationOn", K::Flag, S::CustomPrefs, E::BoolAsInt, C::UserData, "1", true };
    // A 64-bit value, the width that Static::NowTime returns, so both the kind and the encoding
    // are the long ones.
    inline constexpr RecordField dailyBonusTime { "dailyBonusTime", "DailyBonusTime", K::Long, S::CustomPrefs, E::LongText, C::UserData, "0", true };
    // Kind and encoding are separate choices: this is checked as a 32-bit number but kept on the
    // device as text, while dragCount is kept as a number.
    inline constexpr RecordField dailyBonusCount { "dailyBonusCount", "DailyBonusCount", K::Int, S::CustomPrefs, E::IntText, C::UserData, "0", true };
    // The three coin fields go out as JSON numbers in the coin upload and as text in the full one,
    // so a reader has to accept both forms.
    inline constexpr RecordField coinCount { "coinCount", "CoinCount", K::Int, S::CustomPrefs, E::IntText, C::UserData, "0" };
    inline constexpr RecordField getCoin { "getCoin", "GetCoin", K::Int, S::CustomPrefs, E::IntText, C::UserData, "0" };
    inline constexpr RecordField useCoin { "useCoin", "UseCoin", K::Int, S::CustomPrefs, E::IntText, C::UserData, "0" };
    // The best records are kept in the account, where the boards rank them, while currentBestPower
    // and currentScore below are ordinary user data.
    inline constexpr RecordField bestPowerRecord { "bestPowerRecord", "BestPowerRecord", K::Power, S::CustomPrefs, E::Int, C::Account, "1" };
    inline constexpr RecordField bestScoreRecord { "bestScoreRecord", "BestScoreRecord", K::Double, S::CustomPrefs, E::DoubleText, C::Account, "0" };
    // The undo snapshot is never uploaded; an empty one means "nothing to undo".
    inline constexpr RecordField preCurrentScore { "preCurrentScore", "PreCurrentScore", K::Double, S::CustomPrefs, E::DoubleText, C::Fixed, "0" };
    // Starts at 1, the same floor UndoSnapshot::HighestPower gives when there is no board.
    inline constexpr RecordField currentBestPower { "currentBestPower", "CurrentBestPower", K::Power, S::CustomPrefs, E::Int, C::UserData, "1" };
    inline constexpr RecordField currentScore { "currentScore", "CurrentScore", K::Double, S::CustomPrefs, E::DoubleText, C::UserData, "0" };
    // Fixed on the server like the other two snapshot fields, so a record sent from there carries
    // "0" whatever the device last held.
    inline constexpr RecordField preNextStartPower { "preNextStartPower", "PreNextStartPower", K::Int, S::CustomPrefs, E::Int, C::Fixed, "0" };
    // A fresh 0 is a valid base: SpawnRules then draws powers 1 to 6.
    inline constexpr RecordField nextStartPower { "nextStartPower", "NextStartPower", K::Power, S::CustomPrefs, E::Int, C::UserData, "0" };
    // Lower-case i on the device too.
    inline constexpr RecordField isNotificationOn { "isNotificationOn", "isNotificationOn", K::Flag, S::CustomPrefs, E::BoolAsInt, C::UserData, "0", true };
    // The fresh "null" is RecordValue::NO_BOARD, which IsBoard accepts as no game running; any
    // other text needs 40 whole powers.
    inline constexpr RecordField puzzleData { "puzzleData", "PuzzleData", K::Board, S::CustomPuzzlePrefs, E::JsonText, C::UserData, "null" };
    // Uses "[]" where puzzleData uses "null": it is the text UndoSnapshot starts with and Clear
    // writes, and with no cells it doesn't pass IsBoard.
    inline constexpr RecordField prePuzzleData { "prePuzzleData", "PrePuzzleData", K::Board, S::CustomPuzzlePrefs, E::JsonText, C::Fixed, "[]" };
    // The fresh list also sets the longest list that can be restored: IsCountList takes up to 8
    // counts here and refuses a ninth.
    inline constexpr RecordField missionData { "missionData", "MissionData", K::Array, S::CustomPrefs, E::JsonText, C::UserData, "[0,0,0,0,0,0,0,0]", true };
    inline constexpr RecordField missionComplete { "missionComplete", "MissionComplete", K::Array, S::CustomPrefs, E::JsonText, C::UserData, "[0,0,0,0,0,0,0,0]", true };
    // Holds 3 entries, not 8, so a list of 4 goals is refused.
    inline constexpr RecordField missionGoal { "missionGoal", "MissionGoal", K::Array, S::CustomPrefs, E::JsonText, C::UserData, "[0,0,0]", true };
    // Keys "NT0" to "NT99", one per number type.
    inline constexpr RecordField userNumberCount { "userNumberCount", "", K::TierCounts, S::CustomNumberPrefs, E::Int, C::Counts };

    // The device's alone.
    inline constexpr RecordField seasonScore { "", "seasonScore", K::Double, S::CustomPrefs, E::DoubleText, C::None, "0" };
    // Without a server name or copy, this row is in neither userData nor an upload, and its fresh
    // text is only the device's default.
    inline constexpr RecordField isFirstGame { "", "IsFirstGame", K::Flag, S::Preferences, E::BoolAsInt, C::None, "1" };
    inline constexpr RecordField currentLanguage { "", "CurrentLanguage", K::Text, S::Preferences, E::Text, C::None };
    inline constexpr RecordField pushToken { "", "PushToken", K::Text, S::Preferences, E::Text, C::None };
    inline constexpr RecordField stipulationAllowedEU { "", "StipulationAllowedEU", K::Flag, S::Preferences, E::BoolAsInt, C::None, "0" };

    // The prefix of a number type's key in CustomNumberPrefs and of a tier report's key.
    inline constexpr std::string_view tierKeyPrefix { "NT" };

    // The user data in the order the server writes it and a restore reads it.
    inline constexpr const RecordField* userData[] = { &userId, &userName, &supportId, &uniqueId, &userAvatarIndex, &isReviewed,
        &isDoneTutorial, &dragCount, &totalDragCount, &isBgmOn, &isFxOn, &isVibrationOn, &dailyBonusTime, &dailyBonusCount, &coinCount,
        &getCoin, &useCoin, &bestPowerRecord, &bestScoreRecord, &preCurrentScore, &currentBestPower, &currentScore, &preNextStartPower,
        &nextStartPower, &isNotificationOn, &puzzleData, &prePuzzleData, &missionData, &missionComplete, &missionGoal, &userNumberCount };

    // The field of the user data by that name, or none.
    const RecordField* Find(std::string_view name);
    // The field whose setter reports it under that store key, or none.
    const RecordField* FindReported(std::string_view key);

}

// The uploads of the record, in the order their fields go out.
namespace RecordUploads {

    // Leaves out 8 of the 31 userData rows: the four identity texts, the three snapshot fields and
    // the per-tier counts. The order differs from userData too, with the board sent last.
    inline constexpr UploadField userDataAllFields[] = { { &RecordKeys::userAvatarIndex }, { &RecordKeys::isReviewed },
        { &RecordKeys::isDoneTutorial }, { &RecordKeys::dragCount }, { &RecordKeys::totalDragCount }, { &RecordKeys::isBgmOn },
        { &RecordKeys::isFxOn }, { &RecordKeys::isVibrationOn }, { &RecordKeys::dailyBonusTime }, { &RecordKeys::dailyBonusCount },
        { &RecordKeys::coinCount }, { &RecordKeys::getCoin }, { &RecordKeys::useCoin }, { &RecordKeys::bestPowerRecord },
        { &RecordKeys::bestScoreRecord }, { &RecordKeys::currentBestPower }, { &RecordKeys::currentScore }, { &RecordKeys::nextStartPower },
        { &RecordKeys::isNotificationOn }, { &RecordKeys::missionData }, { &RecordKeys::missionComplete }, { &RecordKeys::missionGoal },
        { &RecordKeys::puzzleData } };

    // Two uploads share this list, so a field added or moved here changes both. Its order isn't
    // that of the full upload: currentScore comes before currentBestPower.
    inline constexpr UploadField endBlockFields[] = { { &RecordKeys::dragCount }, { &RecordKeys::totalDragCount },
        { &RecordKeys::bestPowerRecord }, { &RecordKeys::bestScoreRecord }, { &RecordKeys::currentScore },
        { &RecordKeys::currentBestPower }, { &RecordKeys::nextStartPower }, { &RecordKeys::puzzleData } };

    // The form is given for each field because UploadField falls back to Text; without it the
    // coins would go out as JSON strings.
    inline constexpr UploadField coinFields[] = { { &RecordKeys::coinCount, WireForm::Number }, { &RecordKeys::getCoin, WireForm::Number },
        { &RecordKeys::useCoin, WireForm::Number } };

    inline constexpr RecordUpload userDataAll { "/User/setUserDataAll/", userDataAllFields };
    inline constexpr RecordUpload endBlock { "/User/setUserDataEndBlock/", endBlockFields };
    // Sends the same fields as endBlock and differs only in its path.
    inline constexpr RecordUpload endBlockLateUpdate { "/User/setUserDataEndBlockLateUpdate/", endBlockFields };
    inline constexpr RecordUpload coin { "/User/setUserCoinData/", coinFields };

    // Code that walks this table sees a new upload only once its address is added here.
    inline constexpr const RecordUpload* all[] = { &userDataAll, &endBlock, &endBlockLateUpdate, &coin };

}

}
