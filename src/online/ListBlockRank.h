#pragma once

#include "online/ListRank.h"
#include "online/RankBlockUserModel.h"
#include "ui/ColorList.h"

namespace chainly {

// One row of a block board: a score row whose score is the best number made, drawn as a small block
// in its colour, or at the cap as the unlimited mark with the count of blocks made there.
class ListBlockRank : public ListRank {
public:
    ListBlockRank(Localization& localization, const LoginData& login, std::string name = "ListBlockRank");

    void SetData(const ColorList& colors, RankBlockUserModel model);

    ImageView* imageBlockBg { nullptr };
    TextView* textPower { nullptr };
    View* objcUnlimited { nullptr };
    TextView* textMaxPowerCount { nullptr };
};

}
