#pragma once
// The persistent preference store: integer, float and text values by key, one type per key.
// Writes are visible to reads at once but reach the disk only on Save(), which commits everything
// written since the last Save in one transaction; a crash (or the destructor) drops what was not
// saved and never leaves a half-written file behind.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class PrefType { Int, Float, Text };

class Preferences {
public:
    explicit Preferences(std::filesystem::path file);  // opens or creates
    ~Preferences();  // does NOT flush: unflushed writes are lost, as after a crash
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // $XDG_DATA_HOME/siren/prefs.sqlite, else ~/.local/share/siren/prefs.sqlite
    static std::filesystem::path DefaultPath();
    const std::filesystem::path& Path() const;

    // A key stored with another type reads as the default and logs a warning naming the key: a
    // value that silently turned into 0 would be overwritten at the next save.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    std::optional<PrefType> TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Makes every write so far durable. On failure (disk full, file locked by another process)
    // it logs, keeps the writes pending and tries again on the next Save.
    void Save();
    bool HasUnsavedChanges() const;
    // True while writes are not reaching the disk: the last Save failed, or the store could not
    // be opened and changes live in memory only. SaveFailure() says why.
    bool SaveFailing() const { return !saveFailure_.empty(); }
    const std::string& SaveFailure() const { return saveFailure_; }

private:
    using Value = std::variant<int, float, std::string>;
    struct Database;

    void Open();
    // Opens the file, checks it and reads every value; on failure says why and whether the file
    // itself is damaged (as opposed to locked, unreadable or in a folder we may not write).
    bool TryOpen(std::string& reason, bool& damaged);
    bool MoveAside(const std::string& reason);
    void Set(std::string_view key, Value value);
    // The stored value of `key` when it has type T; a warning when it has another.
    template <class T>
    const T* Find(std::string_view key, const char* asked) const;

    std::filesystem::path path_;
    std::unique_ptr<Database> db_;  // empty when the file could not be opened: values live in memory only
    std::map<std::string, Value, std::less<>> values_;
    // Changes since the last successful Save: a value to write, or nullopt for a deleted key.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    bool pendingWipe_ = false;
    std::string saveFailure_;
    std::string openFailure_;  // why the file could not be opened, when db_ is empty
};

}  // namespace engine
