#pragma once

#include <cstdint>
#include <string>

namespace chainly {

// How the game's own sponsored videos load, so every answer of a rewarded video can be tried by hand.
enum class VideoLoad { Ok, Fail, Late };

// What the command line tells the game itself (the front end keeps its own options apart: window, script).
struct AppOptions {
    // The persistent data folder (stores, preferences, share.png).
    std::string dataDir;
    // The random source's seed, chosen at random when not given.
    std::uint64_t seed { 0 };
    bool seedGiven { false };
    // Frames step by exactly 1/60 s (scripted runs and screenshots).
    bool fixedStep { false };
    // The bot plays this many moves in the running game first (0: none).
    int autoplayMoves { 0 };
    // The bot links only the first pair it meets, as a hasty player would: a seeded game soon runs out of moves.
    bool autoplayPairs { false };
    // Coins credited once at start (scripted runs only: pictures and replays of the paid screens).
    int grantCoins { 0 };
    // The sponsored videos (desktop, browser): load at once, never, or only after a long wait.
    VideoLoad videos { VideoLoad::Ok };
};

}
