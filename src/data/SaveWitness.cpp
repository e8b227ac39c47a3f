/*
 * Turns the player's data in memory into a line of JSON at each end of a save. Both ends go
 * through Emit, which takes the facts afresh, adds the event and the sequence number, and hands
 * the line to the sink.
 */
#include "data/SaveWitness.h"

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/StoreJson.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <string>
#include <utility>

namespace chainly {

namespace {

    // The 64-bit FNV-1a hash of the store's printed JSON, as 16 hex digits. Entries print in the
    // order their keys were first added, so the same pairs in another order give another digest.
    std::string Digest(const CustomStore& store)
    {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : StoreJson::Print(store.GetNumberType())) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }

}

SaveWitness::SaveWitness(std::function<void(std::string_view line)> sink)
    : m_sink(std::move(sink))
{
}

nlohmann::json SaveWitness::Facts(const GameData& data)
{
    nlohmann::json stores = nlohmann::json::object();
    for (const CustomStore* store : { &data.customPrefs(), &data.customNumberPrefs(), &data.customPuzzlePrefs() })
        stores[FileSystem::CleanName(store->fileName())] = Digest(*store);
    return {
        { "stores", stores },
        { "coinCount", data.CoinCount() },
        { "getCoin", data.GetCoin() },
        { "useCoin", data.UseCoin() },
        { "dragCount", data.DragCount() },
        { "totalDragCount", data.TotalDragCount() },
        { "bestScoreRecord", data.BestScoreRecord() },
        { "currentScore", data.CurrentScore() },
        { "bestPowerRecord", data.BestPowerRecord() },
    };
}

void SaveWitness::Saving(const GameData& data)
{
    // Only this call moves the number on, so it must come before Saved: the result line then
    // carries the number of its "saving" line.
    ++m_seq;
    Emit("saving", data);
}

void SaveWitness::Saved(const GameData& data, bool ok)
{
    Emit(ok ? "saved" : "failed", data);
}

void SaveWitness::Emit(std::string_view event, const GameData& data)
{
    nlohmann::json line = Facts(data);
    line["event"] = event;
    line["seq"] = m_seq;
    m_sink(line.dump() + "\n");
}

}
