#include "engine/core/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {
namespace fs = std::filesystem;

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "siren-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
        return found;
    }

    static std::string ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PreferencesTest, MissingKeysReadAsDefaults) {
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("absent"));
    EXPECT_EQ(prefs.GetInt("absent"), 0);
    EXPECT_EQ(prefs.GetFloat("absent"), 0.0f);
    EXPECT_EQ(prefs.GetString("absent"), "");
    EXPECT_EQ(prefs.GetInt("absent", 7), 7);
    EXPECT_EQ(prefs.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("absent", "fallback"), "fallback");
}

// A key holds one type; reading it as another gives the caller's default, and rewriting it with
// another type replaces both value and type, also across a reopen.
TEST_F(PreferencesTest, KeyReadAsAnotherTypeGivesTheDefault) {
    {
        Preferences prefs(file);
        prefs.SetInt("int", 5);
        prefs.SetFloat("float", 1.5f);
        prefs.SetString("text", "12");
        prefs.SetInt("changed", 3);
        prefs.SetString("changed", "now text");
        prefs.Save();
    }
    Preferences prefs(file);
    LogCapture log;
    EXPECT_EQ(prefs.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("int", "d"), "d");
    EXPECT_EQ(prefs.GetInt("float", -1), -1);
    EXPECT_EQ(prefs.GetString("float"), "");
    EXPECT_EQ(prefs.GetInt("text"), 0);
    EXPECT_EQ(prefs.GetFloat("text"), 0.0f);
    EXPECT_EQ(prefs.GetInt("changed"), 0);
    EXPECT_EQ(prefs.GetString("changed"), "now text");
    EXPECT_TRUE(prefs.HasKey("int"));
    EXPECT_EQ(prefs.TypeOf("int"), PrefType::Int);
    EXPECT_EQ(prefs.TypeOf("changed"), PrefType::Text);
    EXPECT_EQ(prefs.TypeOf("absent"), std::nullopt);

    // Each wrong-type read says which key it was, so a value that turned into a default is found.
    EXPECT_EQ(log.Count("\"int\" holds an integer"), 2);
    EXPECT_EQ(log.Count("\"float\" holds a float"), 2);
    EXPECT_EQ(log.Count("\"text\" holds a text, not an integer"), 1);
    EXPECT_EQ(log.Count("\"changed\" holds a text"), 1);
    EXPECT_EQ(log.Lines().size(), 7u) << testing::PrintToString(log.Lines());
    log.Clear();
    prefs.GetInt("absent");
    prefs.GetString("changed");
    prefs.HasKey("int");
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
}

// A save that cannot reach the disk (here the journal's name is taken by a folder, as a read-only
// folder or a full disk would refuse it) keeps the writes pending, says so, and the next save
// after the disk recovers stores everything.
TEST_F(PreferencesTest, AFailingSaveIsReportedUntilASaveSucceeds) {
    Preferences prefs(file);
    prefs.SetInt("coins", 5000);
    prefs.Save();
    EXPECT_FALSE(prefs.SaveFailing());

    fs::create_directory(file.string() + "-journal");
    LogCapture log;
    prefs.SetInt("coins", 7000);
    prefs.Save();
    EXPECT_TRUE(prefs.SaveFailing());
    EXPECT_FALSE(prefs.SaveFailure().empty());
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_EQ(prefs.GetInt("coins"), 7000);
    EXPECT_TRUE(log.Contains(file.string())) << testing::PrintToString(log.Lines());

    fs::remove(file.string() + "-journal");
    EXPECT_EQ(Preferences(file).GetInt("coins"), 5000);
    prefs.Save();
    EXPECT_FALSE(prefs.SaveFailing());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(Preferences(file).GetInt("coins"), 7000);
}

TEST_F(PreferencesTest, ReopenKeepsSavedValuesAndDropsUnsavedWrites) {
    {
        Preferences prefs(file);
        prefs.SetInt("coins", 2000);
        prefs.SetInt("max", std::numeric_limits<int>::max());
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetFloat("volume", 0.1f);
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.SetString("time", "2024/05/01 08:30:00 中文");
        prefs.SetString("empty", "");
        prefs.Save();

        // Visible at once, but never saved.
        prefs.SetInt("coins", 1);
        prefs.SetInt("unsaved", 9);
        prefs.DeleteKey("time");
        EXPECT_EQ(prefs.GetInt("coins"), 1);
        EXPECT_EQ(prefs.GetInt("unsaved"), 9);
        EXPECT_FALSE(prefs.HasKey("time"));
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("coins"), 2000);
    EXPECT_EQ(prefs.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetFloat("volume"), 0.1f);
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan", 1.0f)));
    EXPECT_EQ(prefs.GetString("time"), "2024/05/01 08:30:00 中文");
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "d"), "");
    EXPECT_FALSE(prefs.HasKey("unsaved"));
}

TEST_F(PreferencesTest, DeletionsLastOnlyOnceSaved) {
    {
        Preferences prefs(file);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.Save();
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("a"));
    }
    {
        Preferences prefs(file);
        EXPECT_EQ(prefs.GetInt("a"), 1) << "an unsaved DeleteAll must not reach the disk";
        // Writes after DeleteAll survive it in the same save.
        prefs.DeleteAll();
        prefs.SetInt("b", 20);
        prefs.SetInt("c", 3);
        prefs.DeleteKey("c");
        prefs.Save();
    }
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 20);
        EXPECT_FALSE(prefs.HasKey("c"));
        prefs.DeleteKey("b");
        prefs.Save();
    }
    Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("b"));
}

// Keys come from outside (host messages, level data); none of them may change what the store does.
TEST_F(PreferencesTest, KeysWithQuotesAndOddCharactersAreKeptApart) {
    const std::vector<std::string> keys = {
        "plain", "it's", "say \"hi\"", "'); DROP TABLE prefs; --", "\" OR 1=1 --", "", " ", "%", "_",
        "back\\slash", "line\nbreak", "Agree to the privacy policy", "键值", "RunItemSkin3",
    };
    {
        Preferences prefs(file);
        for (size_t i = 0; i < keys.size(); ++i) prefs.SetString(keys[i], "value " + std::to_string(i));
        prefs.Save();
    }
    Preferences prefs(file);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(prefs.GetString(keys[i]), "value " + std::to_string(i)) << keys[i];
    EXPECT_FALSE(prefs.HasKey("RunItemSkin"));
    EXPECT_TRUE(DamagedCopies().empty());
}

struct Damage {
    const char* name;
    // Turns the bytes of a healthy store holding a few hundred values into a damaged one.
    std::string (*apply)(std::string healthy);
    friend void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }
};

class PreferencesDamageTest : public PreferencesTest, public testing::WithParamInterface<Damage> {};

TEST_P(PreferencesDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    {
        Preferences prefs(file);
        for (int i = 0; i < 300; ++i) prefs.SetString("key" + std::to_string(i), std::string(40, 'v'));
        prefs.Save();
    }
    std::string damaged = GetParam().apply(ReadBytes(file));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;

    LogCapture log;
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("key1"));
        prefs.SetInt("fresh", 1);
        prefs.Save();
    }
    EXPECT_EQ(Preferences(file).GetInt("fresh"), 1);

    auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), damaged);
    EXPECT_EQ(copies[0].string().rfind(file.string() + ".damaged-", 0), 0u) << copies[0];
    EXPECT_EQ(log.Count(file.string()), 1);
    EXPECT_TRUE(log.Contains(copies[0].string())) << testing::PrintToString(log.Lines());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, PreferencesDamageTest,
    testing::Values(
        Damage{"GarbageBytes", [](std::string) { return std::string("these are not the bytes of a database\n", 38); }},
        Damage{"OverwrittenPages",
               [](std::string bytes) {
                   // Keep the header page so the file still claims to be a database.
                   for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5 ^ i);
                   return bytes;
               }},
        Damage{"Truncated", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, CreatesMissingFoldersAndSurvivesAnUnopenableFile) {
    fs::path nested = dir / "a" / "b" / "prefs.sqlite";
    {
        Preferences prefs(nested);
        prefs.SetInt("x", 1);
        prefs.Save();
    }
    EXPECT_EQ(Preferences(nested).GetInt("x"), 1);

    // A folder where the file should be is not damage: nothing is moved, the game keeps going on
    // values held in memory.
    fs::create_directories(file);
    LogCapture log;
    Preferences prefs(file);
    prefs.SetInt("x", 2);
    prefs.Save();
    EXPECT_EQ(prefs.GetInt("x"), 2);
    // Nothing reaches the disk, and the game must be able to tell the player.
    EXPECT_TRUE(prefs.SaveFailing());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_TRUE(log.Contains(file.string()));
}

TEST(PreferencesDefaultPath, FollowsTheDataHomeVariable) {
    struct Case {
        std::optional<std::string> dataHome;
        std::string home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/data/home", "/home/p", "/data/home/siren/prefs.sqlite"},
        {std::nullopt, "/home/p", "/home/p/.local/share/siren/prefs.sqlite"},
        {"", "/home/p", "/home/p/.local/share/siren/prefs.sqlite"},
        {"relative/dir", "/home/p", "/home/p/.local/share/siren/prefs.sqlite"},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    auto oldDataHome = saved("XDG_DATA_HOME");
    auto oldHome = saved("HOME");
    for (const auto& c : cases) {
        restore("XDG_DATA_HOME", c.dataHome);
        setenv("HOME", c.home.c_str(), 1);
        EXPECT_EQ(Preferences::DefaultPath(), c.expected) << c.dataHome.value_or("(unset)");
    }
    restore("XDG_DATA_HOME", oldDataHome);
    restore("HOME", oldHome);
}

// The child commits "i" together with the values of slot i mod 50 in every save and reports i
// only after the save returned. Killing it anywhere after its first commit (while committing,
// reporting or starting the next round) must leave a store that opens cleanly and holds exactly the state of one commit at
// or after the last reported one.
TEST_F(PreferencesTest, SigkillAtAnyMomentNeverLosesAFlushedValue) {
#ifndef SIREN_PREFS_CRASH_CHILD
    FAIL() << "built without the path of prefs_crash_child";
#else
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 40000);

    // Forty kills at least, and more while the child has made few commits: on a busy machine a
    // child may not get far in the moments it is given, and the kills must still span many commits.
    constexpr int kMinimumRounds = 40, kWantedCommits = 100, kMaximumRounds = 1000;
    int flushed = 0;
    for (int round = 0; round < kMinimumRounds || (flushed < kWantedCommits && round < kMaximumRounds); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        std::string child = SIREN_PREFS_CRASH_CHILD;
        std::string store = file.string();
        char* argv[] = {child.data(), store.data(), nullptr};
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        ASSERT_EQ(spawned, 0) << child;

        // The kills begin after the child's first commit: a child that starts slowly (a sanitizer
        // build needs over 100 ms) would otherwise be killed before it ever commits.
        std::string reported;
        char buffer[4096];
        auto readSome = [&] {
            for (;;) {
                ssize_t n = read(out[0], buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n > 0) reported.append(buffer, n);
                return n > 0;
            }
        };
        while (reported.find('\n') == std::string::npos && readSome()) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (readSome()) {
        }
        close(out[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;

        // Only complete lines count; the kill may cut the last one.
        std::istringstream lines(reported.substr(0, reported.rfind('\n') + 1));
        for (int value; lines >> value;) {
            ASSERT_GT(value, flushed);
            flushed = value;
        }

        LogCapture log;
        Preferences prefs(file);
        const int stored = prefs.GetInt("i");
        ASSERT_TRUE(stored == flushed || stored == flushed + 1) << "stored " << stored << ", flushed " << flushed;
        for (int slot = 0; slot < 50; ++slot) {
            int expected = stored - ((stored - slot) % 50 + 50) % 50;  // last i <= stored with i mod 50 == slot
            std::string k = "k" + std::to_string(slot), s = "s" + std::to_string(slot);
            if (expected <= 0) {
                EXPECT_FALSE(prefs.HasKey(k) || prefs.HasKey(s)) << slot;
                continue;
            }
            EXPECT_EQ(prefs.GetInt(k), expected) << slot;
            EXPECT_EQ(prefs.GetString(s), std::to_string(expected) + std::string(300, '#')) << slot;
        }
        EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
        if (HasFailure()) return;  // later rounds would only repeat the first broken state
        flushed = stored;
    }
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_GE(flushed, kWantedCommits) << "the child barely got to commit; the kills proved little";
#endif
}

}  // namespace
}  // namespace engine
