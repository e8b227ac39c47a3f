/*
 * Writes and reads the binary stream that wraps the store's text. Encoding appends a fixed
 * sequence of records to one string, with the text as the only variable part. Decoding walks the
 * same records through a bounds-checked cursor, where each read either advances past a whole value
 * or reports failure, and the first failure ends the decode with nothing. Both directions rely on
 * little-endian 32-bit integers and on strings that carry their byte count in front.
 */
#include "data/NrbfCodec.h"

#include <cstdint>
#include <vector>

namespace chainly {

namespace {

    // These values are the bytes that open each record in the stream, so they are fixed by the
    // format and cannot be renumbered.
    enum RecordType : std::uint8_t {
        SerializedStreamHeader = 0x00,
        ClassWithMembersAndTypes = 0x05,
        BinaryObjectString = 0x06,
        ObjectNull = 0x0A,
        MessageEnd = 0x0B,
        BinaryLibrary = 0x0C,
    };

    // Written as one byte for each member of a class; the value also decides what additional type
    // information follows, which SkipAdditionalInfo has to step over exactly.
    enum BinaryType : std::uint8_t {
        Primitive = 0,
        String = 1,
        Object = 2,
        SystemClass = 3,
        Class = 4,
        ObjectArray = 5,
        StringArray = 6,
        PrimitiveArray = 7,
    };

    // Object and library ids share one number space within a stream, so the three must stay
    // distinct. The header's RootId is written as 1 and has to match SaveDataObjectId.
    constexpr std::int32_t SaveDataObjectId { 1 };
    constexpr std::int32_t LibraryId { 2 };
    constexpr std::int32_t DataStringId { 3 };

    // Writes the lowest byte first whatever the machine's own byte order. Going through unsigned
    // makes the shifts well defined for negative values: -1 becomes four 0xFF bytes.
    void AppendInt32(std::string& out, std::int32_t value)
    {
        auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }

    // A forward cursor over the input. It keeps m_pos at or below the input size, which is what
    // lets the length checks subtract without wrapping. It holds only a view, so the bytes must
    // outlive it.
    class Reader {
    public:
        explicit Reader(std::string_view bytes)
            : m_bytes(bytes)
        {
        }

        bool Byte(std::uint8_t& out)
        {
            if (m_pos >= m_bytes.size())
                return false;
            out = static_cast<std::uint8_t>(m_bytes[m_pos++]);
            return true;
        }

        bool Int32(std::int32_t& out)
        {
            if (m_bytes.size() - m_pos < 4)
                return false;
            std::uint32_t u = 0;
            // The inner cast to an unsigned byte stops a value of 0x80 or more from being
            // sign-extended and setting the higher bits of the result.
            for (int i = 0; i < 4; ++i)
                u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_bytes[m_pos + i])) << (8 * i);
            m_pos += 4;
            out = static_cast<std::int32_t>(u);
            return true;
        }

        // At most five length bytes; a length past the end of the input is a damaged stream.
        bool LengthPrefixed(std::string& out)
        {
            std::uint64_t length = 0;
            for (int shift = 0;; shift += 7) {
                std::uint8_t b = 0;
                // Shifts of 0, 7, 14, 21 and 28 are allowed, so a fifth byte that still has its
                // continuation bit set makes the sixth round fail before it reads.
                if (shift > 28 || !Byte(b))
                    return false;
                // The low seven bits come first: the bytes 0xAC 0x02 give 44 + (2 << 7) = 300. The
                // 64-bit type leaves room for all 35 bits, so the range check below sees the true
                // value.
                length |= static_cast<std::uint64_t>(b & 0x7F) << shift;
                if (!(b & 0x80))
                    break;
            }
            if (length > 0x7FFFFFFF || length > m_bytes.size() - m_pos)
                return false;
            out.assign(m_bytes.substr(m_pos, static_cast<std::size_t>(length)));
            m_pos += static_cast<std::size_t>(length);
            return true;
        }

    private:
        std::string_view m_bytes;
        std::size_t m_pos { 0 };
    };

    // Skips the additional type information of one member, as the BinaryTypeEnum asks.
    bool SkipAdditionalInfo(Reader& in, std::uint8_t type)
    {
        std::uint8_t primitive = 0;
        std::int32_t id = 0;
        std::string name;
        // The amount skipped must be exact, since nothing marks where the next entry begins. An
        // unknown type has an unknown size and therefore fails the decode.
        switch (type) {
        case Primitive:
        case PrimitiveArray:
            return in.Byte(primitive);
        case SystemClass:
            return in.LengthPrefixed(name);
        case Class:
            return in.LengthPrefixed(name) && in.Int32(id);
        case String:
        case Object:
        case ObjectArray:
        case StringArray:
            return true;
        default:
            return false;
        }
    }

}

void NrbfCodec::AppendLengthPrefixed(std::string& out, std::string_view text)
{
    auto length = static_cast<std::uint32_t>(text.size());
    // The loop body runs at least once, so an empty text still gets its single zero length byte. A
    // length of 300 is written as 0xAC, then 0x02.
    do {
        std::uint8_t b = length & 0x7F;
        length >>= 7;
        if (length)
            b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (length);
    out.append(text);
}

std::string NrbfCodec::EncodeSaveData(std::string_view dataText)
{
    std::string out;
    // The records around a short text come to 125 bytes, so this normally avoids a second
    // allocation.
    out.reserve(dataText.size() + 128);

    out.push_back(static_cast<char>(SerializedStreamHeader));
    AppendInt32(out, 1); // RootId
    AppendInt32(out, -1); // HeaderId
    AppendInt32(out, 1); // MajorVersion
    AppendInt32(out, 0); // MinorVersion

    // The library record comes before the class record, which refers to it by LibraryId.
    out.push_back(static_cast<char>(BinaryLibrary));
    AppendInt32(out, LibraryId);
    AppendLengthPrefixed(out, LibraryName);

    out.push_back(static_cast<char>(ClassWithMembersAndTypes));
    AppendInt32(out, SaveDataObjectId);
    AppendLengthPrefixed(out, "SaveData");
    // The member count, followed by that many names and then that many type bytes. String needs no
    // additional information, so the library id comes straight after its type byte.
    AppendInt32(out, 1);
    AppendLengthPrefixed(out, "data");
    out.push_back(static_cast<char>(String));
    AppendInt32(out, LibraryId);

    // The member's value is a record of its own, placed directly after the class record that
    // announced it.
    out.push_back(static_cast<char>(BinaryObjectString));
    AppendInt32(out, DataStringId);
    AppendLengthPrefixed(out, dataText);

    out.push_back(static_cast<char>(MessageEnd));
    return out;
}

std::optional<std::string> NrbfCodec::DecodeSaveData(std::string_view bytes)
{
    Reader in(bytes);
    std::uint8_t type = 0;
    std::int32_t value = 0;
    if (!in.Byte(type) || type != SerializedStreamHeader)
        return std::nullopt;
    // The four header integers are stepped over without being compared, so only their presence
    // matters.
    for (int i = 0; i < 4; ++i) {
        if (!in.Int32(value))
            return std::nullopt;
    }

    // Stays empty when the member is null or the class has no member named "data"; both end as an
    // empty text rather than as a failed decode.
    std::optional<std::string> data;
    bool sawSaveData = false;
    for (;;) {
        if (!in.Byte(type))
            return std::nullopt;
        switch (type) {
        case MessageEnd:
            if (!sawSaveData)
                return std::nullopt;
            return data ? std::move(*data) : std::string();
        case BinaryLibrary: {
            std::string name;
            if (!in.Int32(value) || !in.LengthPrefixed(name))
                return std::nullopt;
            break;
        }
        case ClassWithMembersAndTypes: {
            if (sawSaveData)
                return std::nullopt;
            std::string className;
            std::int32_t count = 0;
            if (!in.Int32(value) || !in.LengthPrefixed(className) || !in.Int32(count))
                return std::nullopt;
            // The count is limited before it sizes the vectors, so a damaged value cannot ask for
            // a huge allocation or turn negative in the cast.
            if (className != "SaveData" || count < 1 || count > 64)
                return std::nullopt;
            std::vector<std::string> names(static_cast<std::size_t>(count));
            for (auto& name : names) {
                if (!in.LengthPrefixed(name))
                    return std::nullopt;
            }
            std::vector<std::uint8_t> types(names.size());
            for (auto& t : types) {
                if (!in.Byte(t))
                    return std::nullopt;
            }
            // The format lists all type bytes first and only then the additional information, so
            // this needs a second pass over the types.
            for (auto t : types) {
                if (!SkipAdditionalInfo(in, t))
                    return std::nullopt;
            }
            if (!in.Int32(value)) // LibraryId
                return std::nullopt;
            // Member values follow in member order; only text members are part of this format.
            for (std::size_t i = 0; i < names.size(); ++i) {
                // This overwrites the outer record type, which is harmless because the outer loop
                // reads a new one before its next switch.
                if (types[i] != String || !in.Byte(type))
                    return std::nullopt;
                std::optional<std::string> member;
                if (type == BinaryObjectString) {
                    std::string text;
                    if (!in.Int32(value) || !in.LengthPrefixed(text))
                        return std::nullopt;
                    member = std::move(text);
                } else if (type != ObjectNull) {
                    return std::nullopt;
                }
                // Other members are read to keep the cursor in step, then dropped.
                if (names[i] == "data")
                    data = std::move(member);
            }
            sawSaveData = true;
            break;
        }
        default:
            return std::nullopt;
        }
    }
}

}
