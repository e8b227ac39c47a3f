// The store file as the game finds it in its data folder: the MS-NRBF stream, the JSON text inside
// it, and the store that loads both. Whatever the file held, what the store writes back must read
// back the same.
#include "FuzzCheck.h"
#include "data/CustomStore.h"
#include "data/NrbfCodec.h"
#include "data/StoreJson.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace chainly;
using chainly::fuzz::Require;

namespace {

void CheckCodec(std::string_view bytes)
{
    const std::optional<std::string> text = NrbfCodec::DecodeSaveData(bytes);
    if (!text)
        return;
    Require(NrbfCodec::DecodeSaveData(NrbfCodec::EncodeSaveData(*text)) == text, "an encoded text does not decode to itself", *text);
    const std::optional<StoreEntries> entries = StoreJson::Parse(*text);
    if (!entries)
        return;
    const std::string printed = StoreJson::Print(*entries);
    const std::optional<StoreEntries> again = StoreJson::Parse(printed);
    Require(again.has_value(), "a printed store does not parse", printed);
    Require(*again == *entries, "a printed store parses to other entries", printed);
}

void CheckStore(std::string_view bytes)
{
    MemoryFileSystem files;
    ScopedSeam<FileSystem> filesSeam(files);
    files.files["CustomPrefs.save"] = std::string(bytes);

    CustomStore store("/CustomPrefs.save");
    store.Init(false);
    const StoreEntries loaded = store.GetNumberType();
    store.SetString("FuzzKey", "1");
    store.Unload();
    store.Init(false);
    Require(store.GetString("FuzzKey", "") == "1", "a store lost the value just written");
    StoreEntries expected = loaded;
    expected["FuzzKey"] = "1";
    Require(store.GetNumberType() == expected, "a store reads back other entries than it held");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::SilentLog log;
    static ScopedSeam<Log> logSeam(log);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckCodec(bytes);
    CheckStore(bytes);
    return 0;
}
