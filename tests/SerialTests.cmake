# Read by ctest after the discovered tests. The crash loop plays the real game between kills, and
# its check needs the game to get on in the time: next to other tests on a small machine it may
# not, so it runs alone.
set_tests_properties(GameCrashLoopTest.EveryKillLeavesTheLastAcknowledgedSave PROPERTIES RUN_SERIAL TRUE)
