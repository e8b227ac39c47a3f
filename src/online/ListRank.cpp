/*
 * Builds a row of rank, avatar, name, flag and score once, and binds it to a player through small
 * setters. SetData runs them all, while SetHallOfFameData fills only the person and the score.
 * Look alone decides the term, trophy and tint of a rank, and both RankText and SetRank take them
 * from there. The own-row mark comes from comparing the model's id with the login's id, read as a
 * number. Where a row has two variants, trophy or divider, flag or badge, the setters write the
 * visibility of both, so a reused row does not keep the last player's.
 */
#include "online/ListRank.h"

#include "data/LoginData.h"
#include "engine/TextView.h"
#include "online/CountryFlag.h"
#include "data/ShortNumber.h"
#include "ui/Localization.h"
#include "ui/PopupStyle.h"
#include "ui/ViewKit.h"

#include <charconv>

namespace chainly {

namespace {

    constexpr Color RANK_ROW { Color::Hex(0x2C3459) };
    constexpr Color MINE { Color::Hex(0x3D4C8C) };
    constexpr Color LINE { 1.0f, 1.0f, 1.0f, 0.08f };
    constexpr Color BADGE { Color::Hex(0x4A5480) };
    constexpr float RANK_X { -ListRank::WIDTH * 0.5f + 62.0f };
    constexpr float AVATAR_X { -ListRank::WIDTH * 0.5f + 160.0f };
    constexpr float AVATAR { 68.0f };
    constexpr float NAME_X { -ListRank::WIDTH * 0.5f + 206.0f };
    constexpr float NAME_W { 230.0f };

    // The game's avatars: a figure on a disc, one hue per index of the server's AVATAR_COUNT.
    constexpr int AVATAR_COUNT { 32 };
    constexpr Color AVATAR_HUES[] {
        Color::Hex(0xE2574C), Color::Hex(0xF29A3F), Color::Hex(0xE9C43B), Color::Hex(0x7CC255),
        Color::Hex(0x3FB58F), Color::Hex(0x3FA7D6), Color::Hex(0x5B7BE0), Color::Hex(0x8E63D9),
    };
    constexpr Color AVATAR_UNKNOWN { Color::Hex(0x69719A) };

    // Gives the disc colour of an avatar: the index modulo the number of hues picks the hue, and
    // the quotient picks how dark it is. An index outside 0 to 31 gets the colour for unknown
    // avatars.
    Color AvatarColor(int index)
    {
        if (index < 0 || index >= AVATAR_COUNT)
            return AVATAR_UNKNOWN;
        constexpr int hues = static_cast<int>(sizeof AVATAR_HUES / sizeof AVATAR_HUES[0]);
        // Four rounds of the hues, each a shade darker, so 32 indices stay apart.
        const float shade = 1.0f - 0.14f * static_cast<float>(index / hues);
        // Index 19 takes hue 3 in round 2, at a shade of 1 - 0.28 = 0.72; the last round, 24 to
        // 31, is at 0.58.
        const Color c = AVATAR_HUES[index % hues];
        return { c.r * shade, c.g * shade, c.b * shade, 1.0f };
    }

}

ListRank::RankLook ListRank::Look(int rank)
{
    switch (rank) {
    case 1:
        return { "Ui_RankFirst", true, TROPHY_GOLD };
    case 2:
        return { "Ui_RankSecond", true, TROPHY_SILVER };
    case 3:
        return { "Ui_RankThird", true, TROPHY_BRONZE };
    default:
        break;
    }
    // The top ten read as places ("4th"); below them the rows just count, so the column stays narrow.
    if (rank > 10)
        return { "Ui_RankPlain", false, Color::White() };
    // Ranks 4 to 10 end here, and so do zero and negative ones.
    return { "Ui_RankNth", false, Color::White() };
}

// Rank 5 is formatted with the "Ui_RankNth" term and rank 12 with "Ui_RankPlain", each given the
// number as text.
std::string ListRank::RankText(const Localization& localization, int rank)
{
    return localization.Format(Look(rank).term, { std::to_string(rank) });
}

int ListRank::MyUserId(const LoginData& login)
{
    const std::string id = login.userId();
    int value = -1;
    auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    // The whole id has to be a number that fits an int. Parsing stops at the first character that
    // does not belong, so the end is compared too: "12a" yields 12 but stops early and gives -1,
    // as an empty or too large id does.
    if (error != std::errc() || end != id.data() + id.size() || id.empty())
        return -1;
    return value;
}

ListRank::ListRank(Localization& localization, const LoginData& login, std::string name)
    : ImageView(std::move(name))
    , m_localization(localization)
    , m_login(login)
{
    SetSize({ WIDTH, HEIGHT });
    SetCornerRadius(22.0f);
    SetColor(RANK_ROW);
    SetTouchable(false);

    // The highlight covers the whole row and stays hidden until SetMine finds the player's own id.
    imageMine = ViewKit::Card(*this, "ImageMine", { 0.0f, 0.0f }, { WIDTH, HEIGHT }, 22.0f, MINE);
    imageMine->SetVisible(false);
    // The divider between the rank column and the player, for the places without a trophy.
    imageLine = ViewKit::Card(*this, "ImageLine", { RANK_X + 56.0f, 0.0f }, { 4.0f, HEIGHT - 40.0f }, 2.0f, LINE);
    imageTrophy = ViewKit::Card(*this, "ImageTrophy", { RANK_X, 14.0f }, { 46.0f, 46.0f }, 0.0f, TROPHY_GOLD);
    imageTrophy->SetPicture(Picture::FromFile("icons/trophy.svg"));
    textRank = ViewKit::Label(*this, "TextRank", "", 32.0f, { RANK_X, 0.0f }, { 104.0f, 44.0f }, PopupStyle::TEXT);

    // A corner radius of half the side turns the square into a disc.
    imageAvatar = ViewKit::Card(*this, "ImageAvatar", { AVATAR_X, 0.0f }, { AVATAR, AVATAR }, AVATAR * 0.5f, AvatarColor(0));
    ImageView* figure = ViewKit::Card(*imageAvatar, "Figure", { 0.0f, 0.0f }, { AVATAR * 0.7f, AVATAR * 0.7f }, 0.0f, Color::White());
    figure->SetPicture(Picture::FromFile("icons/user.svg"));

    // The label is placed by its centre, so half its width is added to make the name start at
    // NAME_X.
    textName = ViewKit::Label(*this, "TextName", "", 30.0f, { NAME_X + NAME_W * 0.5f, 16.0f }, { NAME_W, 40.0f }, PopupStyle::TEXT, true,
        HAlign::Left);
    // The flag and the country code badge share this spot, and SetPerson shows one of them at a
    // time.
    const Vec2 flagAt { NAME_X + CountryFlag::WIDTH * 0.5f, -22.0f };
    imageFlag = ViewKit::Card(*this, "ImageFlag", flagAt, { CountryFlag::WIDTH, CountryFlag::HEIGHT }, 4.0f, Color::White());
    imageNonFlag = ViewKit::Card(*this, "ImageNonFlag", flagAt, { CountryFlag::WIDTH, CountryFlag::HEIGHT }, 6.0f, BADGE);
    textNonFlag = ViewKit::Label(*imageNonFlag, "TextCountryCode", "", 20.0f, { 0.0f, 0.0f },
        { CountryFlag::WIDTH - 6.0f, CountryFlag::HEIGHT - 4.0f }, PopupStyle::TEXT);

    textScore = ViewKit::Label(*this, "TextScore", "0", 34.0f, { WIDTH * 0.5f - 100.0f, 0.0f }, { 170.0f, 48.0f }, PopupStyle::GOLD, true,
        HAlign::Right);
}

void ListRank::SetRank(int rank)
{
    const RankLook look = Look(rank);
    textRank->SetText(RankText(m_localization, rank));
    imageTrophy->SetVisible(look.trophy);
    imageTrophy->SetColor(look.tint);
    // The divider is the trophy's counterpart: a rank has one or the other.
    imageLine->SetVisible(!look.trophy);
    // Under a trophy the ordinal is small; alone it fills its column.
    textRank->SetPosition({ RANK_X, look.trophy ? -26.0f : 0.0f });
    textRank->SetFontSize(look.trophy ? 22.0f : 32.0f);
    // Position, size and colour are written for both cases, because a row reused from rank 2 for
    // rank 15 would otherwise keep the small silver text.
    textRank->SetColor(look.trophy ? look.tint : PopupStyle::TEXT);
}

void ListRank::SetMine(int userId)
{
    // The login's id is read again on each call. After a change of login, rows already bound keep
    // their mark until they are bound again.
    if (imageMine)
        imageMine->SetVisible(userId == MyUserId(m_login));
}

void ListRank::SetPerson(const std::string& name, int avatarIndex, const std::string& countryCode)
{
    textName->SetText(name);
    imageAvatar->SetColor(AvatarColor(avatarIndex));
    // A country code without a picture gives an empty optional, and the badge then takes the
    // flag's place.
    const std::optional<Picture> flag = CountryFlag::Of(countryCode);
    imageFlag->SetVisible(flag.has_value());
    imageNonFlag->SetVisible(!flag);
    if (flag)
        imageFlag->SetPicture(*flag);
    const std::string badge = CountryFlag::BadgeText(countryCode);
    // The badge text is written even while the flag hides it; a dash stands in when there is no
    // text, so the badge is not left blank.
    textNonFlag->SetText(badge.empty() ? "-" : badge);
}

void ListRank::SetData(const RankUserModel& model)
{
    SetRank(model.rank);
    SetPerson(model.name, model.avatarIndex, model.countryCode);
    textScore->SetText(ShortNumber::ShowDoubleInShortScore(model.score));
    SetMine(model.userId);
}

// Binds a player to a row whose place is fixed. The model's rank and userId are not read and may
// be left unfilled; rank, trophy and own-row mark stay as the caller set them.
void ListRank::SetHallOfFameData(const RankUserModel& model)
{
    SetPerson(model.name, model.avatarIndex, model.countryCode);
    textScore->SetText(ShortNumber::ShowDoubleInShortScore(model.score));
}

}
