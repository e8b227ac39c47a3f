#pragma once

#include "puzzle/ChainRules.h"

#include <cstdint>
#include <vector>

namespace chainly {

// The chain being linked, on cells and powers: what PuzzleManager's selectedNumbers holds,
// with firstPower and linkTotalValue kept in step with every accepted event.
class LinkChain {
public:
    // PointDown: the chain restarts with one block.
    void Start(int cell, int power);
    // PointEnter: extend or take back under the chain rules; returns what happened.
    ChainStep Enter(int cell, int power);
    void Clear();

    bool IsEmpty() const { return m_cells.empty(); }
    int Length() const { return static_cast<int>(m_cells.size()); }
    bool Contains(int cell) const;
    int LastCell() const { return m_cells.empty() ? -1 : m_cells.back(); }
    const std::vector<int>& Cells() const { return m_cells; }
    const std::vector<int>& Powers() const { return m_powers; }

    int firstPower() const { return m_firstPower; }
    std::int64_t linkTotalValue() const { return m_linkTotalValue; }
    int ChainPower() const { return ChainRules::ChainPower(m_firstPower, m_linkTotalValue); }
    ChainRules::Badge Badge() const { return ChainRules::BadgeFor(ChainPower(), Length()); }

private:
    std::vector<int> m_cells;
    std::vector<int> m_powers;
    int m_firstPower { 1 };
    std::int64_t m_linkTotalValue { 0 };
};

}
