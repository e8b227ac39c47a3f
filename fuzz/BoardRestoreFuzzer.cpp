// The saved board as the game restores it at start: the text of the record's PuzzleData in the
// puzzle store's file, read through the player record, then by the board's own reader, as
// PuzzleManager does. A board it accepts must hold only powers a block can have and must come back
// the same after the game saves it again.
#include "FuzzCheck.h"
#include "data/CustomStore.h"
#include "data/GameData.h"
#include "data/NrbfCodec.h"
#include "data/StoreJson.h"
#include "platform/FileSystem.h"
#include "puzzle/BoardSave.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace chainly;
using chainly::fuzz::Require;

namespace {

BoardSave::ReadResult Restore(const GameData& data)
{
    const nlohmann::json saved = data.PuzzleData();
    return BoardSave::Read(saved.is_null() ? "" : saved.dump());
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::SilentLog log;
    static ScopedSeam<Log> logSeam(log);
    MemoryFileSystem files;
    ScopedSeam<FileSystem> filesSeam(files);
    StoreEntries entries;
    entries["PuzzleData"] = std::string(reinterpret_cast<const char*>(data), size);
    files.files["CustomPuzzlePrefs.save"] = NrbfCodec::EncodeSaveData(StoreJson::Print(entries));

    AppStores stores;
    for (CustomStore* store : { &stores.customPrefs, &stores.customNumberPrefs, &stores.customPuzzlePrefs })
        store->Init(false);
    GameData record(stores.customPrefs, stores.customNumberPrefs, stores.customPuzzlePrefs);

    const BoardSave::ReadResult read = Restore(record);
    if (!read.HasBoard())
        return 0;
    for (int power : read.powers)
        Require(power >= 1 && power <= PuzzleRecord::maxPower, "a restored block has a power no block can have");
    const BoardSave::ReadResult reprinted = BoardSave::Read(BoardSave::Print(read.powers));
    Require(reprinted.HasBoard() && reprinted.powers == read.powers, "a printed board reads back another board", BoardSave::Print(read.powers));

    record.SetPuzzleData(BoardSave::ToJson(read.powers));
    stores.customPuzzlePrefs.Unload();
    stores.customPuzzlePrefs.Init(false);
    const BoardSave::ReadResult saved = Restore(record);
    Require(saved.HasBoard() && saved.powers == read.powers, "a saved board restores as another board", BoardSave::Print(read.powers));
    return 0;
}
