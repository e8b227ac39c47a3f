/*
 * Carries the board from one settled state to the next. BeginChange stores a request beside the
 * current powers; then Settle applies a plan to views and powers, or Abandon adopts the request's
 * powers with the views unmoved.
 */
#include "puzzle/BoardModel.h"

#include "puzzle/Block.h"

namespace chainly {

void BoardModel::Reset(const BoardPowers& powers)
{
    m_powers = powers;
    m_change = {};
    m_inChange = false;
}

void BoardModel::PlaceView(int cell, Block* view)
{
    m_viewAt[static_cast<std::size_t>(cell)] = view;
    if (view)
        view->index = cell;
}

void BoardModel::BeginChange(RefillRequest request)
{
    m_change = std::move(request);
    m_inChange = true;
}

void BoardModel::BeginChange(int nextStartPower)
{
    RefillRequest request;
    request.powers = m_powers;
    request.nextStartPower = nextStartPower;
    BeginChange(std::move(request));
}

void BoardModel::Settle(const RefillPlan& plan)
{
    // Copied because PlaceView overwrites m_viewAt during the loop: if cells 0 and 1 swap, cell 1
    // still needs the view that cell 0 held.
    std::array<Block*, BoardGeometry::CELL_COUNT> before = m_viewAt;
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell)
        PlaceView(cell, before[static_cast<std::size_t>(plan.blockAt[static_cast<std::size_t>(cell)])]);
    m_powers = plan.powers;
    m_change = {};
    m_inChange = false;
}

void BoardModel::Abandon()
{
    if (m_inChange)
        m_powers = m_change.powers;
    m_change = {};
    m_inChange = false;
}

}
