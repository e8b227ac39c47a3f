#pragma once

#include "engine/ImageView.h"
#include "net/ServerAnswer.h"

#include <string>
#include <vector>

namespace chainly {

class ListRank;
class LoginData;
class Localization;
class TextView;

// One past season of the hall of fame: its name and the players of its top places.
class ListHallOfFame : public ImageView {
public:
    static constexpr int TOP_PLACES { 3 };
    static constexpr float HEIGHT { 392.0f };

    ListHallOfFame(Localization& localization, const LoginData& login, std::string name = "ListHallOfFame");

    // A season record: "year", "quarterIndex" and its "rankJson" places.
    void SetData(const ServerAnswer::Json& listTopData);
    // "Quarter2 2026"; the year alone for a quarter outside 0 to 3.
    static std::string SeasonName(const Localization& localization, int quarterIndex, int year);

    std::vector<ListRank*> listTopRank;
    TextView* textDate { nullptr };
    static constexpr const char* listQuater[] { "Quarter1", "Quarter2", "Quarter3", "Quarter4" };

private:
    Localization& m_localization;
};

}
