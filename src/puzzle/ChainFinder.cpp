/*
 * Searches for the longest legal chain with a limited depth-first walk. FindLongest gathers the
 * cells that can start a chain, splits the budget between them and calls Run for each; Extend
 * grows the path and hands it to Consider, which keeps the best seen. That best carries over
 * between starts, while Run sets path and budget anew.
 */
#include "puzzle/ChainFinder.h"

#include "puzzle/ChainRules.h"

#include <algorithm>

namespace chainly {

namespace {

    using G = BoardGeometry;

    // Depth-first over self-avoiding paths; the link value is carried along so each node costs O(1).
    class Search {
    public:
        explicit Search(const BoardPowers& board)
            : m_board(board)
        {
        }

        // The second block must equal the first, so a start needs a neighbour of equal power; one
        // that is higher by one does not count.
        bool CanStart(int cell) const
        {
            for (int n : m_neighbours[At(cell)]) {
                if (m_board[At(n)] == m_board[At(cell)])
                    return true;
            }
            return false;
        }

        void Run(int start, int budget)
        {
            m_budget = budget;
            m_path.assign(1, start);
            // One bit per cell marks the path, which needs cell indexes below 64. The step starts
            // at 2, the value of a second block.
            Extend(std::uint64_t { 1 } << start, 2, 0);
        }

        bool HasBest() const { return !m_best.empty(); }
        const std::vector<int>& Best() const { return m_best; }
        std::int64_t BestValue() const { return m_bestValue; }

    private:
        // step: what the next block adds at equal power; total: the link value so far.
        void Extend(std::uint64_t used, std::int64_t step, std::int64_t total)
        {
            int last = m_path.back();
            int lastPower = m_board[At(last)];
            for (int next : m_neighbours[At(last)]) {
                // Tested inside the loop because the deeper calls spend the same budget.
                if (m_budget <= 0)
                    return;
                if ((used >> next) & 1)
                    continue;
                int power = m_board[At(next)];
                // For powers 3, 3, 4 the steps are 2 and then 4, so the total is 6. A rise
                // straight from the first block is refused by the size test.
                bool rises = power == lastPower + 1;
                if (power != lastPower && !(rises && m_path.size() >= 2))
                    continue;
                --m_budget;
                std::int64_t nextStep = rises ? step * 2 : step;
                m_path.push_back(next);
                Consider(total + nextStep);
                Extend(used | (std::uint64_t { 1 } << next), nextStep, total + nextStep);
                m_path.pop_back();
            }
        }

        // A longer path wins outright; at equal length the chain power must be strictly higher, so
        // the earlier find keeps a tie.
        void Consider(std::int64_t value)
        {
            if (m_path.size() < m_best.size())
                return;
            int first = m_board[At(m_path.front())];
            if (m_path.size() == m_best.size()
                && ChainRules::ChainPower(first, value) <= ChainRules::ChainPower(m_bestFirst, m_bestValue))
                return;
            m_best = m_path;
            m_bestValue = value;
            m_bestFirst = first;
        }

        static inline const std::array<std::vector<int>, G::CELL_COUNT> m_neighbours = [] {
            std::array<std::vector<int>, G::CELL_COUNT> table;
            for (int cell = 0; cell < G::CELL_COUNT; ++cell)
                table[At(cell)] = G::Neighbours(cell);
            return table;
        }();
        const BoardPowers& m_board;
        std::vector<int> m_path;
        std::vector<int> m_best;
        std::int64_t m_bestValue { 0 };
        int m_bestFirst { 1 };
        int m_budget { 0 };
    };

}

std::optional<ChainFinder::Found> ChainFinder::FindLongest(const BoardPowers& board, Options options)
{
    Search search(board);
    std::vector<int> starts;
    for (int cell = 0; cell < G::CELL_COUNT; ++cell) {
        if (search.CanStart(cell))
            starts.push_back(cell);
    }
    if (starts.empty())
        return std::nullopt;
    // At least the first step from every start, so a move is never missed for want of budget.
    int perStart = std::max(1, options.nodeBudget / static_cast<int>(starts.size()));
    for (int start : starts)
        search.Run(start, perStart);

    Found found;
    // Best cannot be empty here: each start has an equal neighbour and a budget of at least 1, so
    // a pair was considered.
    found.cells = search.Best();
    found.linkTotalValue = search.BestValue();
    found.chainPower = ChainRules::ChainPower(board[At(found.cells.front())], found.linkTotalValue);
    return found;
}

}
