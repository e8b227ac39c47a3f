/*
 * Checks AES-CBC encryption to upper-case hex against fixed OpenSSL results, then the overload
 * that takes its key and IV from settings, then the refusals. The fixture swaps in an in-memory
 * log, so the refusal test can read what was logged.
 */
#include "data/LmCipher.h"

#include "data/LumioSettings.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    // Clearly test values; never a build's key.
    constexpr std::string_view TestKey32 { "TEST-ONLY-KEY-0123456789abcdefgh" };
    constexpr std::string_view TestKey16 { "TEST-ONLY-KEY-16" };
    constexpr std::string_view TestIV { "TEST-ONLY-IV-123" };

    class LmCipherTest : public ::testing::Test {
    protected:
        // Declared before the seam that refers to it, so it also outlives the seam.
        MemoryLog log;
        ScopedSeam<Log> logSeam { log };
    };

}

// Expected values from: printf '<text>' | openssl enc -aes-256-cbc (or -aes-128-cbc)
//   -K <hex of the key> -iv <hex of the IV> | xxd -p | tr a-f A-F
TEST_F(LmCipherTest, MatchesOpensslCommandLineOutput)
{
    struct Case {
        std::string_view key;
        std::string text;
        const char* hex;
    };
    // Padding adds a whole block when the text fills its last one: 16 bytes of text give 32 bytes,
    // or 64 hex digits, and the empty text still gives 16.
    const Case cases[] = {
        { TestKey32, "Great game, 5 stars!", "D1694594EA1C4B419ABA2372D5CB422ACBD1F06F3884AD9D86B1B80E11EBAEA1" },
        { TestKey32, "", "4A9802F69ABE26B04AE7ADAEF9B7F9FB" },
        { TestKey32, "0123456789abcdef", "1D99612072AEC8BB7FCC3D1C839278CAA7EFB1F7F0EFF62331473648127ED764" },
        { TestKey16, "caf\xC3\xA9 \xED\x95\x9C", "B468196B93373AA4593FB40257F2BEAA" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LmCipher::EncryptAES(c.text, c.key, TestIV), std::optional<std::string>(c.hex)) << c.text;
}

TEST_F(LmCipherTest, UsesTheGivenSettings)
{
    const LumioSettings settings = LumioSettings::FromValues({ { "rijndaelKey", std::string(TestKey32) }, { "rijndaelIV", std::string(TestIV) } });
    EXPECT_EQ(LmCipher::EncryptAES("", settings), std::optional<std::string>("4A9802F69ABE26B04AE7ADAEF9B7F9FB"));
}

TEST_F(LmCipherTest, FailsWithItsMessageWithoutAUsableKey)
{
    // The 5-byte key fits no AES key size, and the 17-byte IV is one byte over the block size.
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "", TestIV },
        { "short", TestIV },
        { TestKey32, "" },
        { TestKey32, "IV-OF-SEVENTEEN!!" },
    };
    for (const auto& [key, iv] : cases) {
        // Without this, the message from an earlier case would satisfy the check for a later one.
        log.lines.clear();
        EXPECT_FALSE(LmCipher::EncryptAES("review", key, iv)) << key << " / " << iv;
        EXPECT_TRUE(log.Contains("text is not a valid string!(Encrypt)"));
        // An empty key is skipped, since an empty string is found in any line.
        EXPECT_FALSE(!key.empty() && log.Contains(key)) << "the key must never be logged";
    }
    // Nothing loaded: the settings are empty.
    EXPECT_FALSE(LmCipher::EncryptAES("review", LumioSettings {}));
}

}
