#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string_view>

namespace chainly {

class GameData;

// One JSON line per save of the player's stores, for checks that kill the game at random moments
// and compare what a restart reads back with what was last saved (the desktop's --save-witness).
// "saving" goes out before a save's writes, "saved" once every one of them returned, the files
// renamed into place, so a kill can no longer take them back; the disk flush follows with the
// frame's flush pass. Each line carries a digest of every store and the values a player counts on.
class SaveWitness {
public:
    explicit SaveWitness(std::function<void(std::string_view line)> sink);

    // The digest of each store by file name, and the coins, counters and records.
    static nlohmann::json Facts(const GameData& data);

    void Saving(const GameData& data);
    // `ok` false: a write failed and the changes wait for the next save.
    void Saved(const GameData& data, bool ok);

private:
    void Emit(std::string_view event, const GameData& data);

    std::function<void(std::string_view line)> m_sink;
    std::int64_t m_seq { 0 };
};

}
