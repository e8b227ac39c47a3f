#pragma once

namespace chainly {

class GameData;

// The boot steps that bring the player's data up, in their order. The boot scene runs one
// step per frame; the desktop game runs them all at once until that scene exists.
// First run ("FirstPlay" and "IsFirstGame" absent): the preferences and the three stores start
// empty, then both flags are set to 0, so every later start keeps the player's data.
class PlayerDataBoot {
public:
    // Finishes a save of the stores that a kill cut off (StoreJournal), clears the preferences
    // when "FirstPlay" (absent counts as 1) is 1, then loads CustomPrefs.
    static void InitCustomPrefs(GameData& data);
    static void InitCustomNumberPrefs(GameData& data);
    static void InitCustomPuzzlePrefs(GameData& data);
    // After the stores: a first game is over its first start.
    static void FinishFirstRun(GameData& data);

    static void Run(GameData& data);
};

}
