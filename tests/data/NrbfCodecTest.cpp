/*
 * Pins the binary save format from both sides: a stream written out by hand must equal what the
 * encoder produces and must decode to the same JSON text. The other tests take that stream, or
 * freshly encoded ones, and cut, patch or extend them to fix how the decoder treats null values,
 * leftover bytes and damage. Decoding returns an optional, so a refused stream differs from one
 * that holds an empty text.
 */
#include "data/NrbfCodec.h"

#include <gtest/gtest.h>

namespace chainly {

namespace {

    // Appends byte by byte, so zero bytes stay in the string; building it from a plain C string
    // would stop at the first one.
    std::string Bytes(std::initializer_list<int> values)
    {
        std::string out;
        for (int v : values)
            out.push_back(static_cast<char>(v));
        return out;
    }

    // The stream of a store holding DragCount = 5, spelled out record by record.
    std::string DragCountStream()
    {
        // Integers are little-endian: 01 00 00 00 is 1, and FF FF FF FF is -1. The header takes 17
        // bytes, an offset the damage cases below rely on.
        std::string s;
        // SerializationHeaderRecord: type, RootId 1, HeaderId -1, MajorVersion 1, MinorVersion 0.
        s += Bytes({ 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 });
        // BinaryLibrary: type, LibraryId 2, LPS of the 67-byte display name.
        s += Bytes({ 0x0C, 0x02, 0x00, 0x00, 0x00, 0x43 });
        s += "Chainly.Data, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        // ClassWithMembersAndTypes: type, ObjectId 1, "SaveData", 1 member "data", String, LibraryId 2.
        s += Bytes({ 0x05, 0x01, 0x00, 0x00, 0x00, 0x08 });
        s += "SaveData";
        s += Bytes({ 0x01, 0x00, 0x00, 0x00, 0x04 });
        s += "data";
        s += Bytes({ 0x01, 0x02, 0x00, 0x00, 0x00 });
        // BinaryObjectString: type, ObjectId 3, LPS of the 17-byte JSON text.
        s += Bytes({ 0x06, 0x03, 0x00, 0x00, 0x00, 0x11 });
        s += R"({"DragCount":"5"})";
        // MessageEnd.
        s += Bytes({ 0x0B });
        return s;
    }

}

TEST(NrbfCodec, WritesTheSaveDataStreamByteForByte)
{
    EXPECT_EQ(NrbfCodec::EncodeSaveData(R"({"DragCount":"5"})"), DragCountStream());
}

TEST(NrbfCodec, ReadsTheHandWrittenStream)
{
    EXPECT_EQ(NrbfCodec::DecodeSaveData(DragCountStream()), std::optional<std::string>(R"({"DragCount":"5"})"));
}

TEST(NrbfCodec, LengthPrefixUsesSevenBitGroupsLowFirst)
{
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // 300 is 2 * 128 + 44, so the low group 44 goes first with the continuation bit set (0xAC),
    // then 2. 127 is the last length that fits one byte, and 16384 is the first that needs three.
    const Case cases[] = {
        { 0, Bytes({ 0x00 }) },
        { 127, Bytes({ 0x7F }) },
        { 128, Bytes({ 0x80, 0x01 }) },
        { 300, Bytes({ 0xAC, 0x02 }) },
        { 16384, Bytes({ 0x80, 0x80, 0x01 }) },
    };
    for (const auto& c : cases) {
        std::string out;
        std::string text(c.length, 'x');
        NrbfCodec::AppendLengthPrefixed(out, text);
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
    }
}

TEST(NrbfCodec, RoundTripsLongAndMultiByteTexts)
{
    // The 200000-byte text needs a three-byte length, and the last text has more bytes than
    // characters, so a length counted in characters would fail here.
    for (std::string text : { std::string(), std::string(200000, 'a'), std::string("\xED\x95\x9C\xEA\xB8\x80 caf\xC3\xA9") }) {
        EXPECT_EQ(NrbfCodec::DecodeSaveData(NrbfCodec::EncodeSaveData(text)), std::optional<std::string>(text));
    }
}

TEST(NrbfCodec, IgnoresBytesAfterMessageEnd)
{
    // A shorter stream written over a longer one without truncating the file.
    std::string longer = NrbfCodec::EncodeSaveData(R"({"CoinCount":"1000"})");
    std::string shorter = NrbfCodec::EncodeSaveData(R"({"CoinCount":"999"})");
    // The shorter stream is one byte shorter, so what remains of the longer one is its final
    // MessageEnd byte.
    std::string file = shorter + longer.substr(shorter.size());
    ASSERT_EQ(file.size(), longer.size());
    EXPECT_EQ(NrbfCodec::DecodeSaveData(file), std::optional<std::string>(R"({"CoinCount":"999"})"));
}

TEST(NrbfCodec, NullMemberReadsAsEmptyText)
{
    std::string s = DragCountStream();
    // The search starts after the header (17), the library record's fixed bytes (6) and the
    // library name (67). The first 0x06 from there is the type byte of the string record.
    std::size_t string = s.find('\x06', 17 + 6 + 67);
    // Puts an ObjectNull record (0x0A) in place of the string, followed by MessageEnd.
    std::string withNull = s.substr(0, string) + Bytes({ 0x0A, 0x0B });
    EXPECT_EQ(NrbfCodec::DecodeSaveData(withNull), std::optional<std::string>(""));
}

TEST(NrbfCodec, RefusesDamagedStreams)
{
    std::string good = DragCountStream();
    std::string otherClass = good;
    // The new name has the same length, so the stream stays well formed and only the name check
    // can refuse it.
    otherClass.replace(otherClass.find("SaveData"), 8, "SaveDatb");
    // The five length bytes decode to 4294967295, with nothing after them. The decoder has to
    // compare the length with the bytes left before it reads or allocates.
    std::string hugeLength = good.substr(0, 17) + Bytes({ 0x0C, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F });
    // Five bytes already cover a 32-bit length, so a fifth byte that still has its continuation
    // bit set must end the read.
    std::string sixByteLength = good.substr(0, 17) + Bytes({ 0x0C, 0x02, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00 });

    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "header only", good.substr(0, 17) },
        { "cut in the library name", good.substr(0, 40) },
        { "cut in the value", good.substr(0, good.size() - 5) },
        { "no MessageEnd", good.substr(0, good.size() - 1) },
        { "garbage", "this is not a save file at all" },
        { "another class", otherClass },
        { "length past the end", hugeLength },
        { "length of six bytes", sixByteLength },
        { "MessageEnd without a record", good.substr(0, 17) + Bytes({ 0x0B }) },
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(NrbfCodec::DecodeSaveData(bytes).has_value()) << name;
}

}
