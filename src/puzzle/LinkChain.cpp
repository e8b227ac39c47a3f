/*
 * Keeps cells and powers as parallel lists, so each push or pop touches both. Start opens a chain,
 * Enter lets ChainRules judge every further block, and Clear empties it.
 */
#include "puzzle/LinkChain.h"

#include <algorithm>

namespace chainly {

void LinkChain::Start(int cell, int power)
{
    m_cells.assign(1, cell);
    m_powers.assign(1, power);
    // Only this copy is capped; m_powers keeps the power as given.
    m_firstPower = std::min(power, BoardGeometry::maxPower);
    m_linkTotalValue = 0;
}

ChainStep LinkChain::Enter(int cell, int power)
{
    ChainStep step = ChainRules::Classify(m_cells, m_powers, cell, power);
    if (step == ChainStep::Extend) {
        m_cells.push_back(cell);
        m_powers.push_back(power);
    } else if (step == ChainStep::TakeBack) {
        m_cells.pop_back();
        m_powers.pop_back();
    }
    // Recomputed from the whole list, so a take back needs no subtraction.
    if (step != ChainStep::Ignore)
        m_linkTotalValue = ChainRules::LinkValue(m_powers);
    return step;
}

void LinkChain::Clear()
{
    m_cells.clear();
    m_powers.clear();
    // m_firstPower keeps its old value until the next Start.
    m_linkTotalValue = 0;
}

bool LinkChain::Contains(int cell) const
{
    return std::find(m_cells.begin(), m_cells.end(), cell) != m_cells.end();
}

}
