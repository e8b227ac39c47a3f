#pragma once

#include "data/StoreJson.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace chainly {

// One key-value store of text values backed by one file in the data folder. The game has three,
// the same code with different files: CustomPrefs (the player record), CustomNumberPrefs (counts
// of large blocks by number type) and CustomPuzzlePrefs (the saved boards).
//
// The in-memory map is the truth; every Set… rewrites the whole file through the file seam's
// atomic replace, so the file always holds the complete store of the last Set…. With write-behind
// on, the Set…s only mark the store changed and Commit writes it once (StoreJournal does, at the
// end of each frame, for all three together): a move's many Set…s reach the disk as one state.
// A failed write (a full disk) keeps the changes in memory until SaveUnsaved or a later Commit
// gets them on file.
class CustomStore {
public:
    explicit CustomStore(std::string fileName);
    CustomStore(const CustomStore&) = delete;
    CustomStore& operator=(const CustomStore&) = delete;

    // The running app's three stores (AppStores, looked up through its LmSingleton registry).
    // With no app running they are an idle store that nothing reads, so code that tidies up
    // after an app has gone stays harmless.
    static CustomStore& CustomPrefs();
    static CustomStore& CustomNumberPrefs();
    static CustomStore& CustomPuzzlePrefs();

    // Loads the file once; a second call does nothing. A file that cannot be read is moved aside
    // (e.g. "CustomPrefs.save.damaged"), logged, and the store starts empty, unless the file
    // system kept the version before an interrupted write ("CustomPrefs.save.prev"), which is
    // then restored. On the first game after install (the boot hands the player record's
    // answer) the store starts empty and the preferences are wiped.
    void Init(bool isFirstGame);
    // As above, asking the preference "IsFirstGame" (absent counts as 1), as the record does.
    void Init();
    bool isInit() const { return m_isInit; }

    void SetInt(std::string_view key, std::int32_t value);
    void SetLong(std::string_view key, std::int64_t value);
    void SetString(std::string_view key, std::string_view value);

    // The stored text parsed strictly as a decimal integer; `def` when absent or not a number.
    std::int32_t GetInt(std::string_view key, std::int32_t def) const;
    std::int64_t GetLong(std::string_view key, std::int64_t def) const;
    std::string GetString(std::string_view key, std::string_view def) const;
    bool HasKey(std::string_view key) const;

    // Removes the key from memory only; the file follows with the next Set… on this store.
    void DeleteKey(std::string_view key);
    // Empties the store and deletes its file.
    void DeleteAll();

    // The whole in-memory map (CustomNumberPrefs: every "NT{0}" count).
    const StoreEntries& GetNumberType() const { return m_data; }

    // False while the file lags behind memory (held back, or after a failed write).
    bool IsSaved() const { return !m_dirty; }
    // Writes the store again when the last write failed; true when the file now holds it. The
    // frame loop calls it now and then, and once more before the app exits.
    bool SaveUnsaved();

    const std::string& fileName() const { return m_fileName; }
    // Forgets what was loaded, as a restart of the app would.
    void Unload();

    void SetWriteBehind(bool on);
    // Changes not on file yet: held back by write-behind, or left by a failed write.
    bool HasChanges() const { return m_dirty; }
    // The file's bytes for the store as it is in memory.
    std::string Encoded() const;
    // Writes the changes; false when the write failed, and the changes wait for the next Commit.
    bool Commit();
    // The changes are in the file by another way (StoreJournal wrote them).
    void MarkCommitted() { m_dirty = false; }

private:
    void Write();
    void MoveAside(std::string_view suffix, std::string_view reason, std::string_view outcome);

    std::string m_fileName;
    StoreEntries m_data;
    bool m_isInit { false };
    bool m_writeBehind { false };
    bool m_dirty { false };
    // A failing disk fails every frame: it is logged once until a write goes through.
    bool m_failing { false };
};

// The app's three stores, owned by its services object.
struct AppStores {
    CustomStore customPrefs { "/CustomPrefs.save" };
    CustomStore customNumberPrefs { "/CustomNumberPrefs.save" };
    CustomStore customPuzzlePrefs { "/CustomPuzzlePrefs.save" };

    // Every store whose last write failed is written again; true when all are on file.
    bool SaveUnsaved();
};

}
