/*
 * Builds Services objects from a seed and checks two promises. The board stream repeats
 * SeededRandom for that seed and is untouched by the general stream, and LmSingleton finds a
 * manager only while a Services holding it is alive. The registry tests cover a second
 * registration of one type and a lookup with nothing registered.
 */
#include "app/Services.h"

#include "data/LmSingleton.h"

#include <gtest/gtest.h>

#include <vector>

namespace chainly {

namespace {

    // Advances the generator it is given, so a second call on the same one continues the sequence.
    std::vector<int> Draws(Random& random)
    {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i)
            out.push_back(random.Range(0, 1000000));
        return out;
    }

}

TEST(Services, TheBoardStreamIsTheSeedsOneStreamAndTheGeneralOneIsApart)
{
    for (std::uint64_t seed : { 0ull, 1ull, 20261224ull }) {
        Services services { seed };
        SeededRandom seedStream { seed };
        const std::vector<int> board = Draws(services.boardRandom);
        EXPECT_EQ(board, Draws(seedStream)) << seed;
        // Drawing from the general stream never moves the board's.
        Services again { seed };
        // Were the streams shared, the board would now start at its seventeenth value and differ
        // from the fresh one.
        Draws(again.random);
        SeededRandom fresh { seed };
        EXPECT_EQ(Draws(again.boardRandom), Draws(fresh)) << seed;
        EXPECT_NE(Draws(services.random), Draws(seedStream)) << seed;
    }
}

TEST(Services, LmSingletonFindsTheLiveServicesManagersOnly)
{
    EXPECT_EQ(LmSingleton<GameData>::Find(), nullptr);
    {
        Services outer { 1 };
        EXPECT_EQ(&LmSingleton<GameData>::Instance(), &outer.data);
        EXPECT_EQ(&CustomStore::CustomPuzzlePrefs(), &outer.stores.customPuzzlePrefs);
        {
            // With two alive, the newer one answers until its scope ends.
            Services inner { 2 };
            EXPECT_EQ(&LmSingleton<NetworkHelper>::Instance(), &inner.network);
        }
        // The inner run's registration is gone with it; the outer one answers again.
        EXPECT_EQ(&LmSingleton<NetworkHelper>::Instance(), &outer.network);
    }
    EXPECT_EQ(LmSingleton<NetworkHelper>::Find(), nullptr);
    EXPECT_EQ(LmSingleton<AppStores>::Find(), nullptr);
}

TEST(LmSingletonRegistry, TheFirstInstanceOfATypeWins)
{
    LmSingletonRegistry registry;
    LoginData first, second;
    EXPECT_TRUE(registry.Register(first));
    // The refusal is reported by the return value, and the first registration stays in place.
    EXPECT_FALSE(registry.Register(second));
    EXPECT_EQ(registry.Find<LoginData>(), &first);
    EXPECT_EQ(registry.Find<GameData>(), nullptr);
}

TEST(LmSingletonDeathTest, InstanceWithNoRunningAppFailsLoudly)
{
    EXPECT_DEATH(LmSingleton<LoginData>::Instance(), "no .* registered");
}

}
