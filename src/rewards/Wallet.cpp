/*
 * Changes the coins in the record together with the earned or spent count, and emits coinsChanged
 * only after both are written.
 */
#include "rewards/Wallet.h"

#include "data/PuzzleRecord.h"

namespace chainly {

int Wallet::Coins() const
{
    return m_record.CoinCount();
}

void Wallet::Credit(int amount, CoinReason reason)
{
    if (amount <= 0)
        return;
    m_record.SetCoinCount(m_record.CoinCount() + amount);
    m_record.SetGetCoin(m_record.GetCoin() + amount);
    coinsChanged.Emit(m_record.CoinCount(), amount, reason);
}

bool Wallet::Spend(int amount, CoinReason reason)
{
    // An amount of 0 succeeds, but Charge then writes and emits nothing.
    if (amount < 0 || m_record.CoinCount() < amount)
        return false;
    Charge(amount, reason);
    return true;
}

void Wallet::Charge(int amount, CoinReason reason)
{
    if (amount <= 0)
        return;
    m_record.SetCoinCount(m_record.CoinCount() - amount);
    m_record.SetUseCoin(m_record.UseCoin() + amount);
    // The balance is read back because the record may have held it at 0.
    coinsChanged.Emit(m_record.CoinCount(), -amount, reason);
}

}
