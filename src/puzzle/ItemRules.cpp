/*
 * Pure decisions for the items: nothing here changes the board or the selection, so the caller
 * must apply the returned request or record the picked cell itself.
 */
#include "puzzle/ItemRules.h"

#include <algorithm>

namespace chainly {

bool ItemRules::HasLowBlock(const BoardPowers& board, int nextStartPower)
{
    // With a start power of 2, a block of power 4 qualifies and one of power 5 does not.
    return std::any_of(board.begin(), board.end(), [nextStartPower](int p) { return p < nextStartPower + 3; });
}

RefillRequest ItemRules::HammerChange(const BoardPowers& board, int cell, int nextStartPower)
{
    RefillRequest request;
    request.powers = board;
    request.nextStartPower = nextStartPower;
    request.isRemove = true;
    // A cell off the board yields a request that empties nothing.
    if (!BoardGeometry::IsCell(cell))
        return request;
    request.emptied[static_cast<std::size_t>(cell)] = true;
    request.listTopBlock[static_cast<std::size_t>(BoardGeometry::ColumnOf(cell))].push_back(cell);
    request.stackBlock.push_back(cell);
    return request;
}

SwitchTap ItemRules::TapForSwitch(const std::vector<int>& picked, int cell)
{
    if (picked.size() >= 2)
        return SwitchTap::Ignored;
    if (picked.empty())
        return SwitchTap::Picked;
    return picked.front() == cell ? SwitchTap::PickedTwice : SwitchTap::Swap;
}

}
