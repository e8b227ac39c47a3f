#pragma once

#include "engine/View.h"

#include <memory>

namespace chainly {

class ImageView;
class Localization;
class TermLabel;
class TextView;

// One day card of the daily bonus: its day, the coins it gives, a tick once taken and a gold frame
// while it is the one to take.
class DailyBonus : public View {
public:
    DailyBonus(Localization& localization, Vec2 size, std::string name = {});
    ~DailyBonus() override;

    // Card `index` (0 to 4) for a run of `dailyBonusCount` days.
    void SetData(int index, int dailyBonusCount);
    bool IsCurrent() const { return current; }
    int GetReward() const;

    View* objcReward { nullptr };
    View* objcChecker { nullptr };
    View* objcSelector { nullptr };
    int index { 0 };
    bool current { false };

private:
    ImageView* m_face { nullptr };
    TextView* m_amount { nullptr };
    std::unique_ptr<TermLabel> m_day;
};

}
