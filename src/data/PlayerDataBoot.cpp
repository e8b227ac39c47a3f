#include "data/PlayerDataBoot.h"

#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/StoreJournal.h"
#include "platform/Preferences.h"

namespace chainly {

void PlayerDataBoot::InitCustomPrefs(GameData& data)
{
    // A save that an exit cut off is finished before any of the three stores loads.
    StoreJournal({ &data.customPrefs(), &data.customNumberPrefs(), &data.customPuzzlePrefs() }).Recover();
    Preferences& prefs = Preferences::Get();
    if (prefs.GetInt("FirstPlay", 1) == 1) {
        prefs.DeleteAll();
        prefs.Save();
    }
    data.customPrefs().Init(data.IsFirstGame());
}

void PlayerDataBoot::InitCustomNumberPrefs(GameData& data)
{
    data.customNumberPrefs().Init(data.IsFirstGame());
}

void PlayerDataBoot::InitCustomPuzzlePrefs(GameData& data)
{
    data.customPuzzlePrefs().Init(data.IsFirstGame());
}

void PlayerDataBoot::FinishFirstRun(GameData& data)
{
    if (!data.IsFirstGame())
        return;
    // Both flags reach the preference file in one save.
    Preferences::Get().SetInt("FirstPlay", 0);
    data.SetIsFirstGame(false);
}

void PlayerDataBoot::Run(GameData& data)
{
    InitCustomPrefs(data);
    InitCustomNumberPrefs(data);
    InitCustomPuzzlePrefs(data);
    FinishFirstRun(data);
}

}
