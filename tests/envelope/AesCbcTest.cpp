/*
 * Encrypts known text with AesCbc and checks the first cipher block, the padded length and the
 * refusal of bad arguments. A result carries either the cipher or an error message, and the tests
 * look at both sides. Hex helpers keep keys and blocks readable in the tables.
 */
#include "envelope/AesCbc.h"

#include <gtest/gtest.h>

#include <string>

namespace chainly {
namespace {

// Reads two digits per byte. An odd digit at the end is dropped, and std::stoi throws when a pair
// does not start with a hex digit.
std::string FromHex(std::string_view hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::string ToHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // Without the cast a byte of 0x80 or above could be negative where char is signed, and
        // would index outside the table.
        out.push_back(digits[static_cast<unsigned char>(c) >> 4]);
        out.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
    }
    return out;
}

const std::string kIv = FromHex("000102030405060708090a0b0c0d0e0f");
const std::string kBlock = FromHex("6bc1bee22e409f96e93d7e117393172a");

// The first block of NIST SP 800-38A's CBC examples, for each key size. A whole block of text
// gets a whole block of padding after it.
TEST(AesCbcTest, MatchesTheStandardVectorsForEveryKeySize)
{
    struct Case {
        const char* key;
        const char* firstBlock;
    };
    const Case cases[] = {
        { "2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d" },
        { "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", "4f021db243bc633d7178183a9fa071e8" },
        { "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "f58c4c04d6e5f1ba779eabfb5f7bfbd6" },
    };
    for (const Case& c : cases) {
        AesCbc::Result result = AesCbc::Encrypt(kBlock, FromHex(c.key), kIv);
        ASSERT_TRUE(result.cipher) << c.key << ": " << result.error;
        // 16 bytes of text plus 16 of padding. Only the first block is compared, since the second
        // holds the padding.
        ASSERT_EQ(result.cipher->size(), 32u) << c.key;
        EXPECT_EQ(ToHex(result.cipher->substr(0, 16)), c.firstBlock) << c.key;
    }
}

TEST(AesCbcTest, PadsEveryLengthToTheNextWholeBlock)
{
    const std::string key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    // The length is (n / 16 + 1) * 16, so 100 gives 112, and a multiple of 16 still grows by a
    // block.
    const std::pair<std::size_t, std::size_t> lengths[] = { { 0, 16 }, { 1, 16 }, { 15, 16 }, { 16, 32 }, { 17, 32 }, { 100, 112 } };
    for (auto [text, cipher] : lengths) {
        AesCbc::Result result = AesCbc::Encrypt(std::string(text, 'x'), key, kIv);
        ASSERT_TRUE(result.cipher) << text;
        EXPECT_EQ(result.cipher->size(), cipher) << text;
    }
}

TEST(AesCbcTest, RefusesKeysAndIvsOfTheWrongSize)
{
    struct Case {
        std::string key, iv;
    };
    const Case cases[] = {
        { "", kIv },
        { std::string(15, 'k'), kIv },
        { std::string(33, 'k'), kIv },
        { std::string(16, 'k'), "" },
        { std::string(16, 'k'), std::string(17, 'v') },
    };
    for (const Case& c : cases) {
        AesCbc::Result result = AesCbc::Encrypt("text", c.key, c.iv);
        EXPECT_FALSE(result.cipher) << c.key.size() << "/" << c.iv.size();
        EXPECT_FALSE(result.error.empty());
        // Searching for an empty string succeeds at position 0, which would fail the check for the
        // empty key, so a byte not expected in a message is searched for instead.
        EXPECT_EQ(result.error.find(c.key.empty() ? "\x01" : c.key), std::string::npos) << "the key must never be in the error";
    }
}

}
}
