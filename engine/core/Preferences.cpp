/*
 * Keeps typed preferences in a map that answers every read, backed by a SQLite table. TryOpen
 * checks the file and loads the whole table into values_; from then on the setters and deletes
 * change values_ at once and note the same change in pending_ or pendingWipe_. Save replays those
 * notes in one transaction and forgets them only after the commit. A damaged file is renamed and a
 * fresh one opened; if no file can be opened, db_ stays empty and the map alone serves the
 * session.
 */
#include "engine/core/Preferences.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Stored next to each value so that a key keeps the type it was written with; SQLite's own
// column affinity would turn a NaN float into NULL and cannot tell us which getter applies.
enum StoredType : int { IntType = 0, FloatType = 1, TextType = 2 };

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff gives 11, SQLITE_CORRUPT. A busy or unopenable file is not damage, so it stays where it is.
bool IsDamage(int code) {
    int primary = code & 0xff;
    // SQLITE_ERROR here means the file is a database but not one of ours (a table of the same
    // name with other columns); it is moved aside like a damaged one, never deleted.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

// The explicit length allows views without a terminating zero, and SQLITE_TRANSIENT makes SQLite
// copy the text, so the caller's buffer need not outlive the call.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string Quote(const fs::path& path) {
    std::string quoted(1, '"');
    quoted += path.string();
    quoted += '"';
    return quoted;
}

}  // namespace

// One connection with its three prepared write statements. Owning them together lets a failed
// TryOpen release everything by dropping a single object.
struct Preferences::Database {
    sqlite3* handle = nullptr;
    Statement upsert;
    Statement erase;
    Statement wipe;

    // sqlite3_close refuses to close while prepared statements exist, and members are destroyed
    // only after this body, so the statements are finalized by hand first.
    ~Database() {
        upsert.reset();
        erase.reset();
        wipe.reset();
        sqlite3_close(handle);
    }

    // SQLite leaves the handle null only when it cannot allocate the connection; after other open
    // failures the handle still carries the message.
    std::string Error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    int Prepare(const char* sql, Statement& out) {
        sqlite3_stmt* statement = nullptr;
        // The flag tells SQLite that the statement will be kept for a long time. On failure the
        // statement stays null, and out then ends up empty.
        int code = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        out.reset(statement);
        return code;
    }

    // Runs a prepared statement to completion and resets it for the next use.
    int Run(sqlite3_stmt* statement) {
        // The result is taken from the step, before the reset and the clearing leave no old key or
        // value bound for the next use. Success becomes SQLITE_OK, which is 0, so callers can test
        // the result as a condition.
        int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }
};

Preferences::Preferences(fs::path file) : path_(std::move(file)) { Open(); }

Preferences::~Preferences() = default;

fs::path Preferences::DefaultPath() {
    // Relative values are invalid for the XDG variables and are ignored, as other programs do.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "siren" / "prefs.sqlite";
    // An empty HOME counts as unset and the password database is asked instead. If that has no
    // answer either, home stays empty and the path is relative to the working directory.
    fs::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    return home / ".local" / "share" / "siren" / "prefs.sqlite";
}

const fs::path& Preferences::Path() const { return path_; }

// Makes at most two attempts, the second only after a damaged file was moved out of the way. A
// folder that cannot be created is only logged here, as opening the file then gives the final
// verdict.
void Preferences::Open() {
    std::error_code error;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), error);
    if (error)
        Log::Error("Preferences: could not create the folder " + Quote(path_.parent_path()) + ": " + error.message());

    std::string reason;
    bool damaged = false;
    if (TryOpen(reason, damaged)) return;
    // The order matters: a locked or unreadable file leaves damaged false, so it is never renamed.
    // A second failing attempt replaces the reason with its own.
    if (damaged && MoveAside(reason) && TryOpen(reason, damaged)) return;

    // The game must go on without its store: values still work for this session.
    openFailure_ = reason;
    Log::Error("Preferences: could not open the store " + Quote(path_) + " (" + reason +
               "); settings are kept in memory only until the game ends");
}

// Works on a local connection and hands it to db_ only at the very end. Any earlier return
// therefore closes the connection and leaves db_ empty, which the rest of the class takes as
// memory-only mode.
bool Preferences::TryOpen(std::string& reason, bool& damaged) {
    db_.reset();
    values_.clear();
    auto db = std::make_unique<Database>();
    auto fail = [&](int code) {
        damaged = IsDamage(code);
        reason = db->Error();
        return false;
    };

    // SQLite does not read the file's content yet, so a file that is no database usually passes
    // here and is found out by one of the statements below.
    int code = sqlite3_open_v2(path_.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(db->handle, 1);
    // A second copy of the game holding the file for a moment must not look like damage.
    sqlite3_busy_timeout(db->handle, 2000);

    // Rollback journal with full syncs: a commit is on disk when Save returns, and an interrupted
    // one is rolled back from the journal on the next open.
    if ((code = db->Exec("PRAGMA journal_mode=DELETE")) != SQLITE_OK) return fail(code);
    if ((code = db->Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(code);

    // Declared after db, so that on an early return it is finalized before the connection closes.
    Statement check;
    // The argument stops the check after three problems. A healthy database, a newly created one
    // included, answers with the single row "ok".
    if ((code = db->Prepare("PRAGMA integrity_check(3)", check)) != SQLITE_OK) return fail(code);
    code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) return fail(code);
    auto* verdictText = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string verdict = verdictText ? verdictText : "";
    check.reset();
    // The report spans several lines; the log wants one.
    for (char& c : verdict)
        if (c == '\n') c = ' ';
    // The check reports problems as ordinary rows, not as an error code, so damaged is set here
    // without IsDamage.
    if (verdict != "ok") {
        damaged = true;
        reason = "integrity check: " + verdict;
        return false;
    }

    // The value column has no declared type, so SQLite keeps each value in the form it was bound.
    // An existing table is left as it is, even with other columns.
    code = db->Exec(
        "CREATE TABLE IF NOT EXISTS prefs("
        "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
    if (code != SQLITE_OK) return fail(code);
    // A prefs table with other columns is noticed here, because preparing fails with SQLITE_ERROR.
    // The chain stops at the first code that is not 0, so fail gets the code that belongs to the
    // message.
    if ((code = db->Prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", db->upsert)) ||
        (code = db->Prepare("DELETE FROM prefs WHERE key = ?1", db->erase)) ||
        (code = db->Prepare("DELETE FROM prefs", db->wipe)))
        return fail(code);

    Statement select;
    if ((code = db->Prepare("SELECT key, type, value FROM prefs", select)) != SQLITE_OK) return fail(code);
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        // The byte count is asked for after the text, so it measures the UTF-8 form, and a zero
        // byte inside the key does not cut it short.
        std::string key(keyText ? keyText : "", sqlite3_column_bytes(select.get(), 0));
        switch (sqlite3_column_int(select.get(), 1)) {
            case IntType: {
                sqlite3_int64 number = sqlite3_column_int64(select.get(), 2);
                // SQLite integers have 64 bits: 2147483648, one above the largest int, is skipped
                // here instead of wrapping to a negative number. The row itself stays in the file.
                if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                    Log::Warning("Preferences: ignoring out-of-range integer for key \"" + key + "\"");
                    continue;
                }
                values_.insert_or_assign(std::move(key), static_cast<int>(number));
                break;
            }
            // SQLite stores a bound NaN as NULL, so a NULL marked as a float was written as NaN
            // and is turned back into it.
            case FloatType:
                values_.insert_or_assign(std::move(key),
                                         sqlite3_column_type(select.get(), 2) == SQLITE_NULL
                                             ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(sqlite3_column_double(select.get(), 2)));
                break;
            case TextType: {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
                values_.insert_or_assign(std::move(key),
                                         std::string(text ? text : "", sqlite3_column_bytes(select.get(), 2)));
                break;
            }
            default:
                Log::Warning("Preferences: ignoring value of unknown type for key \"" + key + "\"");
        }
    }
    // The loop also ends on a read error. The rows read so far are dropped, so that a partial load
    // cannot pass for the full set of preferences.
    if (code != SQLITE_DONE) {
        values_.clear();
        return fail(code);
    }
    db_ = std::move(db);
    return true;
}

// Expects the file to be closed already, which holds because the failed TryOpen destroyed its
// connection on return. If the name ending in .damaged-1000 is taken, .damaged-1000-2 is tried
// next, then .damaged-1000-3. On false the file is still in place and Open gives up on it.
bool Preferences::MoveAside(const std::string& reason) {
    std::string base = path_.string() + ".damaged-" + std::to_string(std::time(nullptr));
    fs::path target = base;
    std::error_code error;
    // Never overwrite an earlier damaged copy from the same second.
    for (int n = 2; fs::exists(target, error); ++n) target = base + "-" + std::to_string(n);

    fs::rename(path_, target, error);
    if (error) {
        Log::Error("Preferences: the store " + Quote(path_) + " is damaged (" + reason +
                   ") and could not be moved to " + Quote(target) + ": " + error.message());
        return false;
    }
    // A journal left beside the damaged file belongs to it; replaying it into the fresh store
    // would write foreign pages, so it travels along.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path side = path_.string() + suffix;
        if (fs::exists(side, error)) fs::rename(side, target.string() + suffix, error);
    }
    Log::Error("Preferences: the store " + Quote(path_) + " is damaged (" + reason + "); moved it to " +
               Quote(target) + " and started a fresh store");
    return true;
}

// The names are indexed by the variant's alternative, so their order must stay int, float, string.
static const char* TypeName(const std::variant<int, float, std::string>& value) {
    static const char* const names[] = {"an integer", "a float", "a text"};
    return names[value.index()];
}

// A missing key gives nullptr silently, a key of another type gives it with a warning. The pointer
// leads into values_ and must not be kept past a change to that key.
template <class T>
const T* Preferences::Find(std::string_view key, const char* asked) const {
    auto found = values_.find(key);
    if (found == values_.end()) return nullptr;
    if (const T* value = std::get_if<T>(&found->second)) return value;
    Log::Warning("Preferences: \"" + std::string(key) + "\" holds " + TypeName(found->second) + ", not " + asked +
                 "; reading the default");
    return nullptr;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key, "an integer");
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key, "a float");
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key, "a text");
    return value ? *value : std::string(defaultValue);
}

// The cast needs PrefType to list its enumerators in the order of Value's alternatives: a float
// has index 1, and 1 is PrefType::Float.
std::optional<PrefType> Preferences::TypeOf(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return static_cast<PrefType>(found->second.index());
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// pending_ gets a copy before the value is moved into values_; the other way round it would record
// an emptied string. Each key has one pending entry, so a later Set replaces an earlier value or a
// pending deletion.
void Preferences::Set(std::string_view key, Value value) {
    pending_.insert_or_assign(std::string(key), value);
    values_.insert_or_assign(std::string(key), std::move(value));
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// The deletion is recorded even when values_ lacks the key, because the file can hold a row that
// loading skipped.
void Preferences::DeleteKey(std::string_view key) {
    if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

// The wipe makes earlier pending changes pointless, so they are dropped. Values set afterwards
// collect in pending_ again and survive, as Save wipes first.
void Preferences::DeleteAll() {
    values_.clear();
    pending_.clear();
    pendingWipe_ = true;
}

bool Preferences::HasUnsavedChanges() const { return pendingWipe_ || !pending_.empty(); }

void Preferences::Save() {
    if (!HasUnsavedChanges()) {
        saveFailure_.clear();
        return;
    }
    // The pending changes are kept, so HasUnsavedChanges stays true for as long as the store is
    // missing.
    if (!db_) {
        saveFailure_ = "the store could not be opened: " + openFailure_;
        return;
    }

    // Returns the first code that is not SQLITE_OK, possibly with the transaction still open; the
    // code after the call rolls it back.
    auto write = [this]() -> int {
        // IMMEDIATE takes the write lock at the start, so a file locked by another process fails
        // here, after the busy timeout, before anything is changed.
        if (int code = db_->Exec("BEGIN IMMEDIATE")) return code;
        // Must run before the loop, or it would delete the values written after DeleteAll.
        if (pendingWipe_)
            if (int code = db_->Run(db_->wipe.get())) return code;
        for (const auto& [key, value] : pending_) {
            if (!value) {
                BindText(db_->erase.get(), 1, key);
                if (int code = db_->Run(db_->erase.get())) return code;
                continue;
            }
            sqlite3_stmt* upsert = db_->upsert.get();
            BindText(upsert, 1, key);
            if (const int* number = std::get_if<int>(&*value)) {
                sqlite3_bind_int(upsert, 2, IntType);
                sqlite3_bind_int(upsert, 3, *number);
            } else if (const float* real = std::get_if<float>(&*value)) {
                sqlite3_bind_int(upsert, 2, FloatType);
                sqlite3_bind_double(upsert, 3, *real);
            } else {
                sqlite3_bind_int(upsert, 2, TextType);
                BindText(upsert, 3, std::get<std::string>(*value));
            }
            if (int code = db_->Run(upsert)) return code;
        }
        return db_->Exec("COMMIT");
    };

    // Only a successful commit clears the pending state. After a failure the whole set is still
    // there and the next Save repeats it.
    if (write() == SQLITE_OK) {
        pending_.clear();
        pendingWipe_ = false;
        saveFailure_.clear();
        return;
    }
    // Read before the rollback, since sqlite3_errmsg describes the latest call on the connection.
    std::string reason = db_->Error();
    saveFailure_ = reason;
    // SQLite ends the transaction itself on some errors, and BEGIN may have failed before there
    // was one; autocommit is then on and there is nothing to roll back.
    if (!sqlite3_get_autocommit(db_->handle)) db_->Exec("ROLLBACK");
    Log::Error("Preferences: could not save the store " + Quote(path_) + " (" + reason +
               "); the changes stay pending");
}

}  // namespace engine
