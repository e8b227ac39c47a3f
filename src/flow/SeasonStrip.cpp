/*
 * Shows a short ranking on a card and swaps it with a note when there is nothing to show. The
 * constructor creates all rows up front and hides them; Show later fills them in list order and
 * hides the note. The row vectors and m_rankTerms run parallel, so index i means the same row in
 * each and they must grow together. Rank wording comes from RankTerm for the rows and for
 * RankOrdinal alike.
 */
#include "flow/SeasonStrip.h"

#include "engine/ImageView.h"
#include "engine/TextView.h"
#include "flow/PanelStyle.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/Static.h"
#include "ui/Localization.h"
#include "ui/TermLabel.h"

#include <algorithm>

namespace chainly {

namespace {

    constexpr float WIDTH { 560.0f };
    constexpr float ROW_H { 46.0f };
    constexpr float TITLE_H { 50.0f };

}

SeasonStrip::SeasonStrip(View& parent, Localization& localization, float y)
{
    // With three rows this is 50 + 138 + 18 = 206; the 18 is the margin under the last row.
    const float height = TITLE_H + ROW_H * ROWS + 18.0f;
    ImageView* card = PanelStyle::Card(parent, "ObjcSeason", { 0.0f, y }, { WIDTH, height }, 30.0f, PanelStyle::CARD);
    m_card = card;
    TextView* title = PanelStyle::Label(*card, "TextSeasonTitle", 26.0f, { 0.0f, height * 0.5f - 30.0f }, { WIDTH - 60.0f, 32.0f },
        BlockPalette::TEXT_DIM);
    m_title = std::make_unique<TermLabel>(localization, *title, "Ui_SeasonRank");
    m_empty = PanelStyle::Label(*card, "TextSeasonEmpty", 28.0f, { 0.0f, -TITLE_H * 0.5f + 6.0f }, { WIDTH - 60.0f, 40.0f },
        Color::White());
    m_emptyTerm = std::make_unique<TermLabel>(localization, *m_empty, "Ui_SeasonEmpty");
    for (int i = 0; i < ROWS; ++i) {
        // Centre of row i, measured down from the card's top edge: at height 206 the rows lie at
        // 30, -16 and -62.
        const float rowY = height * 0.5f - TITLE_H - ROW_H * (static_cast<float>(i) + 0.5f);
        auto* row = card->Add<View>("ListSeasonData" + std::to_string(i));
        row->SetPosition({ 0.0f, rowY });
        row->SetSize({ WIDTH - 32.0f, ROW_H - 6.0f });
        View* mine = PanelStyle::Card(*row, "ListSeasonMyData", { 0.0f, 0.0f }, row->Size(), 18.0f, Color { 0.96f, 0.77f, 0.26f, 0.16f });
        listSeasonMyData.push_back(mine);
        listTextSeasonRank.push_back(PanelStyle::Label(*row, "TextSeasonRank", 28.0f, { -150.0f, 0.0f }, { 200.0f, 36.0f },
            Color::White(), HAlign::Left));
        // Binds to the label pushed just above, so this must stay after that push_back. Rank 1 is
        // a placeholder until Show sets the real one.
        m_rankTerms.push_back(std::make_unique<TermLabel>(localization, *listTextSeasonRank.back(), RankTerm(1),
            std::vector<std::string> { "1" }));
        listTextSeasonScore.push_back(PanelStyle::Label(*row, "TextSeasonScore", 28.0f, { 130.0f, 0.0f }, { 240.0f, 36.0f },
            BlockPalette::GOLD, HAlign::Right));
        listSeasonData.push_back(row);
    }
    HideRows();
}

// Lives here because deleting the TermLabels needs their full type, which the header does not
// include.
SeasonStrip::~SeasonStrip() = default;

void SeasonStrip::HideRows()
{
    for (View* row : listSeasonData)
        row->SetVisible(false);
    m_empty->SetVisible(true);
}

void SeasonStrip::Show(const std::vector<SeasonUserData>& listSeasonUserData, int myUserId)
{
    if (listSeasonUserData.empty())
        return;
    auto mine = std::find_if(listSeasonUserData.begin(), listSeasonUserData.end(),
        [myUserId](const SeasonUserData& entry) { return entry.userId == myUserId; });
    // Leaving before the loop keeps the rows, or the note, from an earlier call on screen.
    if (mine == listSeasonUserData.end() || !(mine->bestScore > 0))
        return;
    // Runs over the rows, not the entries: a shorter list hides the spare rows, and entries beyond
    // the last row are ignored.
    for (std::size_t i = 0; i < listSeasonData.size(); ++i) {
        bool shown = i < listSeasonUserData.size();
        listSeasonData[i]->SetVisible(shown);
        if (!shown)
            continue;
        const SeasonUserData& entry = listSeasonUserData[i];
        m_rankTerms[i]->Set(RankTerm(entry.rank), { std::to_string(entry.rank) });
        listTextSeasonScore[i]->SetText(Static::ShowDoubleInShortScore(entry.bestScore));
        listSeasonMyData[i]->SetVisible(entry.userId == myUserId);
    }
    m_empty->SetVisible(false);
}

const char* SeasonStrip::RankTerm(int rank)
{
    // English picks the suffix by the last digits; other languages may word all four alike.
    const int lastTwo = rank % 100;
    // 11, 12 and 13 skip the switch, and so do 111 or 212, because only the last two digits count.
    // 21 passes and ends in 1, so it takes the first term.
    if (lastTwo < 11 || lastTwo > 13) {
        switch (rank % 10) {
        case 1: return "Ui_RankFirst";
        case 2: return "Ui_RankSecond";
        case 3: return "Ui_RankThird";
        default: break;
        }
    }
    return "Ui_RankNth";
}

std::string SeasonStrip::RankOrdinal(const Localization& localization, int rank)
{
    return localization.Format(RankTerm(rank), { std::to_string(rank) });
}

}
