#pragma once

#include "engine/Signal.h"
#include "rewards/CoinReason.h"

namespace chainly {

class PuzzleRecord;

// The one place coins change: over the record's CoinCount, with GetCoin counting what was earned
// and UseCoin what was spent.
// Every counter listens to coinsChanged instead of being refreshed by hand.
class Wallet {
public:
    explicit Wallet(PuzzleRecord& record)
        : m_record(record)
    {
    }
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    int Coins() const;
    // Adds earned coins; a non-positive amount changes nothing.
    void Credit(int amount, CoinReason reason);
    // Takes the coins when there are enough; false (and nothing taken) otherwise.
    bool Spend(int amount, CoinReason reason);
    // Takes a price already agreed to (an item carried out after its mode was entered): the coins are
    // not compared again and the record keeps them from going below 0. A non-positive amount changes nothing.
    void Charge(int amount, CoinReason reason);

    // (coins now, change, reason)
    Signal<int, int, CoinReason> coinsChanged;

private:
    PuzzleRecord& m_record;
};

}
