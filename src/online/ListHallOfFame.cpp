/*
 * Shows one past season as a date line above a fixed stack of player rows. The constructor makes
 * the rows once and gives each its rank, and SetData only swaps their contents, so the card can be
 * bound to another season. SetData first gathers the usable records into models, then fills the
 * rows in the same order and hides those left over.
 */
#include "online/ListHallOfFame.h"

#include "engine/TextView.h"
#include "online/ListRank.h"
#include "online/RankUserModel.h"
#include "ui/Localization.h"
#include "ui/PopupStyle.h"
#include "ui/ViewKit.h"

namespace chainly {

namespace {

    constexpr Color SEASON { Color::Hex(0x262E52) };
    constexpr float HEADER { 56.0f };
    constexpr float GAP { 6.0f };

}

ListHallOfFame::ListHallOfFame(Localization& localization, const LoginData& login, std::string name)
    : ImageView(std::move(name))
    , m_localization(localization)
{
    SetSize({ ListRank::WIDTH, HEIGHT });
    SetCornerRadius(24.0f);
    SetColor(SEASON);
    SetTouchable(false);
    const float top = HEIGHT * 0.5f;
    textDate = ViewKit::Label(*this, "TextDate", "-", 32.0f, { 0.0f, top - HEADER * 0.5f - 4.0f }, { ListRank::WIDTH - 40.0f, 40.0f },
        PopupStyle::GOLD);
    for (int i = 0; i < TOP_PLACES; ++i) {
        auto* place = Add<ListRank>(localization, login, "ListTopRank" + std::to_string(i));
        // Rows are placed by their centre, the first just under the header and each next one a row
        // height plus GAP lower.
        const float y = top - HEADER - ListRank::HEIGHT * 0.5f - static_cast<float>(i) * (ListRank::HEIGHT + GAP);
        place->SetPosition({ 0.0f, y });
        // A past season's places: their order is their rank.
        place->SetRank(i + 1);
        // SetData fills the rows through SetHallOfFameData, which changes neither the rank nor
        // this mark, so both stay as set here.
        place->imageMine->SetVisible(false);
        listTopRank.push_back(place);
    }
}

std::string ListHallOfFame::SeasonName(const Localization& localization, int quarterIndex, int year)
{
    // The check comes before the table lookup, which has entries for 0 to 3 only.
    if (quarterIndex < 0 || quarterIndex > 3)
        return std::to_string(year);
    return localization.Term(listQuater[quarterIndex]) + " " + std::to_string(year);
}

void ListHallOfFame::SetData(const ServerAnswer::Json& listTopData)
{
    textDate->SetText(SeasonName(m_localization, ServerAnswer::Int(listTopData, "quarterIndex"), ServerAnswer::Int(listTopData, "year")));
    std::vector<RankUserModel> models;
    const ServerAnswer::Json places = ServerAnswer::Array(listTopData, "rankJson");
    if (places.is_array()) {
        // A record that is not an object is skipped without leaving a gap: if the second of three
        // is one, the third moves up to the second row.
        for (const auto& entry : places) {
            if (!entry.is_object())
                continue;
            RankUserModel model;
            model.name = ServerAnswer::Text(entry, "userName");
            model.avatarIndex = ServerAnswer::Int(entry, "userAvatarIndex");
            model.countryCode = ServerAnswer::Text(entry, "countryCode");
            model.score = ServerAnswer::Double(entry, "bestScore");
            models.push_back(std::move(model));
        }
    }
    for (std::size_t i = 0; i < listTopRank.size(); ++i) {
        // Two models fill the first two rows and hide the third; models beyond the last row are
        // not shown.
        listTopRank[i]->SetVisible(i < models.size());
        if (i < models.size())
            listTopRank[i]->SetHallOfFameData(models[i]);
    }
}

}
