/*
 * Starts real child processes and lets small sh scripts write what they saw to a file in a
 * temporary folder. Launch does not wait for the child to finish, so a test must call
 * WaitUntilReaped before it reads that file.
 */
#include "platform/ProcessLauncher.h"

#include "platform/Log.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace chainly {

class PosixProcessLauncherTest : public ::testing::Test {
protected:
    // A test that stops early can leave children running. They are killed and then waited for, so
    // no zombies remain.
    void TearDown() override
    {
        for (pid_t pid : launcher.children()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Polls for at most 500 × 10 ms, about five seconds, so a stuck child fails the test instead
    // of hanging it.
    bool WaitUntilReaped()
    {
        for (int i = 0; i < 500 && !launcher.children().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            launcher.ReapFinished();
        }
        return launcher.children().empty();
    }

    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    PosixProcessLauncher launcher;
    test::TempDir dir;
    std::string outFile { dir.String() + "/launch.txt" };
};

TEST_F(PosixProcessLauncherTest, PassesArgumentsLiterallyWithoutAShell)
{
    // If a shell saw this, the ; would run a second command and $(...) would expand.
    const std::string tricky = "a b; echo pwned $(id) `id` \"q\" 'q' *";
    // After -c and the script, sh takes the next argument as $0, so tricky arrives as $1 and
    // outFile as $2.
    ASSERT_TRUE(launcher.Launch({ "sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, outFile }));
    ASSERT_TRUE(WaitUntilReaped());
    std::ifstream in(outFile);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, tricky);
}

TEST_F(PosixProcessLauncherTest, ChildrenDoNotInheritTheGamesDescriptors)
{
    // A descriptor opened without O_CLOEXEC (a socket or file of some library) must not stay
    // open in a browser or mail client that outlives the launch.
    int fd = ::open("/dev/null", O_RDONLY);
    // 0 to 2 are the standard streams, which would not show whether other descriptors are
    // inherited.
    ASSERT_GE(fd, 3);
    // /proc/self means the process that looks, so the script examines the child's own descriptors.
    const std::string script = "if [ -e /proc/self/fd/" + std::to_string(fd) + " ]; then printf open > \"$1\"; else printf closed > \"$1\"; fi";
    bool launched = launcher.Launch({ "sh", "-c", script, "sh", outFile });
    ::close(fd);
    ASSERT_TRUE(launched);
    ASSERT_TRUE(WaitUntilReaped());
    std::ifstream in(outFile);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "closed");
}

TEST_F(PosixProcessLauncherTest, ReportsAProgramThatDoesNotExist)
{
    EXPECT_FALSE(launcher.Launch({ "chainly-no-such-program-7f3a" }));
    EXPECT_TRUE(log.Contains("chainly-no-such-program-7f3a"));
    EXPECT_FALSE(launcher.Launch({}));
    EXPECT_TRUE(launcher.children().empty());
}

}
