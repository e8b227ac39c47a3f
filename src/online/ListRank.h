#pragma once

#include "engine/Color.h"
#include "engine/ImageView.h"
#include "online/RankUserModel.h"

#include <string>

namespace chainly {

class LoginData;
class Localization;
class TextView;

// One row of a score board (and the player's own row under it): the rank with a trophy for the first
// three, the avatar, the name over the country's flag or code, and the score in short form. A row is
// bound again and again as the list scrolls, so SetData overwrites every part it shows.
class ListRank : public ImageView {
public:
    static constexpr float WIDTH { 616.0f };
    static constexpr float HEIGHT { 100.0f };
    static constexpr Color TROPHY_GOLD { Color::Rgba8(255, 219, 0, 255) };
    static constexpr Color TROPHY_SILVER { Color::Rgba8(194, 251, 255, 255) };
    static constexpr Color TROPHY_BRONZE { Color::Rgba8(176, 130, 51, 255) };

    // How a rank is shown: the ordinal's term, and the trophy (in its tint) or the divider line.
    struct RankLook {
        const char* term;
        bool trophy;
        Color tint;
    };
    static RankLook Look(int rank);
    // The ordinal as the player reads it: "1st", "12th", "21st" in English.
    static std::string RankText(const Localization& localization, int rank);
    // The id of the player on this device, from LoginData; -1 when it does not read as a number.
    static int MyUserId(const LoginData& login);

    ListRank(Localization& localization, const LoginData& login, std::string name = "ListRank");

    void SetData(const RankUserModel& model);
    // A hall-of-fame place: name, score, avatar and flag; the rank, trophy, line and mine marker stay.
    void SetHallOfFameData(const RankUserModel& model);
    // The trophy and rank of a place whose rank the view itself knows (the hall of fame's top three).
    void SetRank(int rank);

    TextView* textRank { nullptr };
    TextView* textName { nullptr };
    TextView* textScore { nullptr };
    ImageView* imageAvatar { nullptr };
    ImageView* imageFlag { nullptr };
    ImageView* imageNonFlag { nullptr };
    TextView* textNonFlag { nullptr };
    ImageView* imageLine { nullptr };
    ImageView* imageTrophy { nullptr };
    // Only on rows that mark the player's own entry; the own row under a list has none.
    ImageView* imageMine { nullptr };

protected:
    // The parts every row kind shares, after the rank: the name, the avatar and the flag.
    void SetPerson(const std::string& name, int avatarIndex, const std::string& countryCode);
    void SetMine(int userId);

    Localization& m_localization;
    const LoginData& m_login;
};

}
