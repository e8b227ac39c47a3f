#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chainly {

class CustomStore;
struct AppStores;

// Writes the changes of several write-behind stores as one step. Each store file is replaced
// atomically on its own, but a move changes two or three of them (coins and counters, the board,
// the number counts): a kill between those replaces would keep the coins of a move whose board
// was lost, and the move, played again, would pay them twice. So when more than one store
// changed, their new bytes first go into one journal file (itself replaced atomically), then into
// the stores, and the journal is removed. A start that finds the journal finishes its writes
// before the stores load (Recover), so a kill leaves all of a commit or none of it.
class StoreJournal {
public:
    static constexpr std::string_view fileName { "/CustomStores.commit" };

    explicit StoreJournal(std::vector<CustomStore*> stores);
    explicit StoreJournal(AppStores& stores);

    bool HasChanges() const;
    // Writes every store with changes; false when a write failed (its changes wait for the next).
    bool Commit();
    // Before the stores load: writes what a left journal holds into its stores and removes it. A
    // journal that cannot be read (a power loss cut it) is kept aside as "<name>.damaged", and the
    // stores keep what their own files hold.
    void Recover();

    // The journal's bytes for these stores as they are in memory; nothing for a text that is not
    // a whole journal. Entries are (clean file name, store bytes).
    std::string Encode(const std::vector<CustomStore*>& stores) const;
    static std::optional<std::vector<std::pair<std::string, std::string>>> Decode(std::string_view bytes);

private:
    CustomStore* StoreNamed(std::string_view cleanName) const;

    std::vector<CustomStore*> m_stores;
    // Whether a journal may be on the disk: one a failed commit left, or one from before this run.
    std::optional<bool> m_left;
};

}
