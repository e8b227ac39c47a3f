#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chainly {

// The store file format: one MS-NRBF serialisation stream holding one `SaveData` record whose
// single string member `data` carries the store's JSON text. Only the records such a stream
// needs are written and read: SerializationHeaderRecord, BinaryLibrary,
// ClassWithMembersAndTypes, BinaryObjectString (or ObjectNull for an absent text), MessageEnd.
class NrbfCodec {
public:
    // Display name of the library that declares SaveData, written into the BinaryLibrary record.
    static constexpr std::string_view LibraryName { "Chainly.Data, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null" };

    static std::string EncodeSaveData(std::string_view dataText);

    // The `data` text of the stream at the start of `bytes` (empty when the member is null).
    // Reading stops at MessageEnd; whatever follows is ignored. Nothing when the bytes are not
    // such a stream (cut short, another class, unknown record).
    static std::optional<std::string> DecodeSaveData(std::string_view bytes);

    // LengthPrefixedString: the byte count as a 7-bit variable-length integer, then the bytes.
    static void AppendLengthPrefixed(std::string& out, std::string_view text);
};

}
