#pragma once

#include "data/SeasonUserData.h"

#include <memory>
#include <string>
#include <vector>

namespace chainly {

class Localization;
class TermLabel;
class TextView;
class View;

// The season results strip of the main panel: one row per result the server sent (the player and the
// ranks around them), the player's own row marked. Without a row the card invites a first game.
class SeasonStrip {
public:
    static constexpr int ROWS { 3 };

    // Builds the card under `parent`, centred at height `y`, every row hidden.
    SeasonStrip(View& parent, Localization& localization, float y);
    ~SeasonStrip();
    SeasonStrip(const SeasonStrip&) = delete;
    SeasonStrip& operator=(const SeasonStrip&) = delete;

    void HideRows();
    // Shows the list when it holds the player with a score above 0; otherwise leaves the strip as it was.
    void Show(const std::vector<SeasonUserData>& listSeasonUserData, int myUserId);

    // The rank in the current language: "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", … in English.
    static std::string RankOrdinal(const Localization& localization, int rank);
    // The term that words the rank, its number as the argument.
    static const char* RankTerm(int rank);

    View* Card() const { return m_card; }
    // The line shown while no row is.
    TextView* EmptyNote() const { return m_empty; }
    std::vector<View*> listSeasonData;
    std::vector<View*> listSeasonMyData;
    std::vector<TextView*> listTextSeasonRank;
    std::vector<TextView*> listTextSeasonScore;

private:
    View* m_card { nullptr };
    TextView* m_empty { nullptr };
    std::unique_ptr<TermLabel> m_title;
    std::unique_ptr<TermLabel> m_emptyTerm;
    std::vector<std::unique_ptr<TermLabel>> m_rankTerms;
};

}
