#pragma once

#include "puzzle/BoardGeometry.h"
#include "puzzle/RefillPlanner.h"

#include <array>

namespace chainly {

class Block;

// The board's one truth: the power of every cell, the view standing on it, and the change in
// flight (emptied cells, re-entry lists and the stack, all named by cell). Views only show it.
class BoardModel {
public:
    // The board array (saveData): powers by cell, as last settled or set.
    const BoardPowers& Powers() const { return m_powers; }
    int PowerAt(int cell) const { return m_powers[static_cast<std::size_t>(cell)]; }
    void SetPower(int cell, int power) { m_powers[static_cast<std::size_t>(cell)] = power; }
    // A whole new board (new game, restore, continue); any change in flight is dropped.
    void Reset(const BoardPowers& powers);

    Block* ViewAt(int cell) const { return BoardGeometry::IsCell(cell) ? m_viewAt[static_cast<std::size_t>(cell)] : nullptr; }
    // Binds a view to a cell and keeps the view's `index` in step.
    void PlaceView(int cell, Block* view);

    // The change in flight: what CheckMoveBlocks will be handed.
    const RefillRequest& Change() const { return m_change; }
    bool InChange() const { return m_inChange; }
    // Starts a change from a planned request (a merge, a removal); blocks keep their names until it settles.
    void BeginChange(RefillRequest request);
    // Starts an empty change over the settled board (the next power a taken-out block gets is its own).
    void BeginChange(int nextStartPower);
    // Gives a taken-out block (named by its cell) its new power before it re-enters.
    void SetChangePower(int cell, int power) { m_change.powers[static_cast<std::size_t>(cell)] = power; }

    // The refill landed: views move to their new cells and the board takes the plan's powers.
    void Settle(const RefillPlan& plan);
    // A change that could not be planned: every block keeps its cell with the power it holds now.
    void Abandon();

private:
    BoardPowers m_powers {};
    std::array<Block*, BoardGeometry::CELL_COUNT> m_viewAt {};
    RefillRequest m_change;
    bool m_inChange { false };
};

}
