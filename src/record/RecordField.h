#pragma once

#include <span>
#include <string_view>

namespace chainly {

// How the server checks a field's text, and how a restore reads it.
enum class RecordKind {
    Text,
    Flag,        // "0" or "1"
    Int,         // 32-bit
    Long,        // 64-bit
    Power,       // 0 to 718
    AvatarIndex, // one of the server's avatars
    Double,      // the double-text form, at least 0
    Board,       // the saved board's JSON text, "null" when none
    Array,       // a JSON array of whole counts, no longer than its fresh text
    TierCounts,  // the per-tier counts ("valueName", "valueCount")
};

// Where the device keeps it.
enum class RecordStore { CustomPrefs, CustomPuzzlePrefs, CustomNumberPrefs, Preferences, Login };

// How that store holds it.
enum class RecordEncoding { BoolAsInt, Int, IntText, LongText, DoubleText, JsonText, Text };

// Where the server keeps its copy.
enum class ServerCopy {
    None,     // the device's alone
    Account,  // the users row, where the boards rank it
    UserData, // one user_data row per field
    Fixed,    // not kept; the record the server sends carries `fresh`
    Counts,   // a table of per-tier counts
};

struct RecordField {
    // In the user data and the uploads; empty when the server never sees it.
    std::string_view name;
    // The store or preference key on the device; empty when the device keeps it under many keys.
    std::string_view key;
    RecordKind kind;
    RecordStore store;
    RecordEncoding encoding;
    ServerCopy server;
    // A new record's text: the server's for an account without the row, the device's default.
    std::string_view fresh {};
    // Its setter reports it by key at once ("/User/setUserData/").
    bool reported { false };
};

// How an upload carries a field: a JSON string of its text, or a JSON number.
enum class WireForm { Text, Number };

struct UploadField {
    const RecordField* field;
    WireForm form { WireForm::Text };
};

// One upload: its path and its fields in the order they are sent, after "userId", which every
// call carries first.
struct RecordUpload {
    std::string_view path;
    std::span<const UploadField> fields;

    bool Carries(const RecordField& field) const;
    const UploadField* Find(std::string_view name) const;
};

}
