/*
 * Runs RunPrefsCommand in-process against real store files in a temporary folder and checks its
 * exit code, both output streams and what is left on disk. Most of the coverage is a table: each
 * row gets a freshly seeded store, runs one command line, and then, if it names a key, has the
 * store reopened to check that key. Two further tests cover what the table cannot express, a store
 * file that does not exist yet and stored text that is not valid UTF-8.
 */
#include "engine/store/PrefsCommand.h"

#include "engine/store/KeyValueStore.h"
#include "engine/store/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Type = KeyValueStore::Type;

struct Expected {
    Type type;
    nlohmann::json value;
};

struct Case {
    // Also names the row's store folder, so it must be unique and usable as a single path
    // component; a repeated name would reopen the earlier row's store with its leftovers.
    const char* name;
    std::vector<std::string> args;
    // In the table 0 is success, 1 a missing key, and 2 a refused value or wrong usage.
    int exitCode;
    std::string out;                // exact
    std::string errHas;             // a part of the one error line; empty: err stays empty
    // Null skips the store check; a key with a nullopt `after` is instead asserted to be absent.
    const char* key;                // checked in the store afterwards, as reopened from disk
    std::optional<Expected> after;  // nullopt: the key is absent
};

class PrefsCommandTest : public ::testing::Test {
protected:
    // A store holding one key of each type, in a folder of its own.
    fs::path SeededStore(const std::string& folder) {
        const fs::path file = m_temp.Path() / folder / "prefs.db";
        auto store = KeyValueStore::Open(file);
        EXPECT_NE(store, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so the null case leaves by
        // hand before the store is used.
        if (!store) return file;
        store->SetString("name", "Ann");
        store->SetInt("level", 3);
        // Widened to double, 0.1f is about 0.10000000149, so the rows expecting 0.1 also check
        // that a float comes back in its short form.
        store->SetFloat("volume", 0.1f);
        EXPECT_TRUE(store->Commit());
        return file;
    }

    TempFolder m_temp;
};

// Rows on seeded keys check that the existing type decides: "42" stays a string under "name". Rows
// on "new", which is not seeded, check inference from the text: "-12" becomes an int there.
// Refused rows also expect the seeded value to be unchanged.
const std::vector<Case> kCases = {
    {"list shows everything as JSON", {"list"}, 0,
     "{\n  \"level\": 3,\n  \"name\": \"Ann\",\n  \"volume\": 0.1\n}\n", "", nullptr, std::nullopt},
    {"get a string prints it raw", {"get", "name"}, 0, "Ann\n", "", nullptr, std::nullopt},
    {"get an int", {"get", "level"}, 0, "3\n", "", nullptr, std::nullopt},
    {"get a float as it was set", {"get", "volume"}, 0, "0.1\n", "", nullptr, std::nullopt},
    {"get a missing key", {"get", "nope"}, 1, "", "no such key: nope", "nope", std::nullopt},

    {"set keeps an int an int", {"set", "level", "7"}, 0, "", "", "level", Expected{Type::Int, 7}},
    {"set refuses text for an int", {"set", "level", "seven"}, 2, "", "seven", "level", Expected{Type::Int, 3}},
    {"set refuses a fraction for an int", {"set", "level", "2.5"}, 2, "", "2.5", "level", Expected{Type::Int, 3}},
    {"set refuses an int out of range", {"set", "level", "99999999999"}, 2, "", "99999999999", "level",
     Expected{Type::Int, 3}},
    {"set takes a whole number for a float", {"set", "volume", "3"}, 0, "", "", "volume", Expected{Type::Float, 3.0}},
    {"set refuses text for a float", {"set", "volume", "loud"}, 2, "", "loud", "volume", Expected{Type::Float, 0.1}},
    {"set refuses infinity for a float", {"set", "volume", "inf"}, 2, "", "inf", "volume",
     Expected{Type::Float, 0.1}},
    {"set keeps a string a string", {"set", "name", "42"}, 0, "", "", "name", Expected{Type::String, "42"}},

    {"set infers an int", {"set", "new", "-12"}, 0, "", "", "new", Expected{Type::Int, -12}},
    {"set infers a float", {"set", "new", "1.25"}, 0, "", "", "new", Expected{Type::Float, 1.25}},
    {"set infers a float in exponent form", {"set", "new", "1e3"}, 0, "", "", "new", Expected{Type::Float, 1000.0}},
    {"set falls back to a string", {"set", "new", "hello there"}, 0, "", "", "new",
     Expected{Type::String, "hello there"}},
    {"set treats nan as a string", {"set", "new", "nan"}, 0, "", "", "new", Expected{Type::String, "nan"}},
    {"set an empty value is a string", {"set", "new", ""}, 0, "", "", "new", Expected{Type::String, ""}},

    {"no words", {}, 2, "", "usage:", nullptr, std::nullopt},
    {"unknown word", {"remove", "name"}, 2, "", "usage:", nullptr, std::nullopt},
    {"get without a key", {"get"}, 2, "", "usage:", nullptr, std::nullopt},
    {"set without a value", {"set", "name"}, 2, "", "usage:", "name", Expected{Type::String, "Ann"}},
    {"list with extra words", {"list", "all"}, 2, "", "usage:", nullptr, std::nullopt},
};

TEST_F(PrefsCommandTest, EveryPathGivesItsOutputExitCodeAndStoreState) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path file = SeededStore(c.name);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunPrefsCommand(c.args, file, out, err), c.exitCode);
        EXPECT_EQ(out.str(), c.out);
        if (c.errHas.empty()) {
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
            // The first newline must be the last character: a text of 18 characters needs it at
            // index 17. An empty text would pass here, since both sides become npos, but the
            // search above already fails on it.
            EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "not one line: " << err.str();
        }
        if (!c.key) continue;

        auto store = KeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        const nlohmann::json all = store->ToJson();
        if (!c.after) {
            EXPECT_FALSE(all.contains(c.key));
            continue;
        }
        // Must stop the test here, because operator[] on a const json with a missing key is
        // undefined behaviour.
        ASSERT_TRUE(all.contains(c.key));
        const nlohmann::json& value = all[c.key];
        switch (c.after->type) {
            case Type::String: EXPECT_TRUE(value.is_string()) << value; break;
            case Type::Int: EXPECT_TRUE(value.is_number_integer()) << value; break;
            case Type::Float: EXPECT_TRUE(value.is_number_float()) << value; break;
        }
        EXPECT_EQ(value, c.after->value);
    }
}

TEST_F(PrefsCommandTest, LookingAtAStoreThatDoesNotExistCreatesNothing) {
    const fs::path missing = m_temp.Path() / "not-yet" / "prefs.db";
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunPrefsCommand({"list"}, missing, out, err), 0);
    EXPECT_EQ(out.str(), "{}\n");
    EXPECT_EQ(RunPrefsCommand({"get", "name"}, missing, out, err), 1);
    // The parent folder is checked, not just the file, so neither reading command may create even
    // the directory.
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    EXPECT_EQ(RunPrefsCommand({"set", "name", "Bo"}, missing, out, err), 0);
    auto store = KeyValueStore::Open(missing);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("name"), "Bo");
}

TEST_F(PrefsCommandTest, ListSurvivesTextThatIsNotUtf8) {
    const fs::path file = SeededStore("broken");
    {
        // The inner scope closes this store before the command opens the same file.
        auto store = KeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        // A lone E9 byte opens a three-byte UTF-8 sequence that never continues. By default
        // nlohmann's dump throws on such text; the test expects the replacement character U+FFFD,
        // bytes EF BF BD, in its place.
        store->SetString("broken", "caf\xE9");
        ASSERT_TRUE(store->Commit());
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunPrefsCommand({"list"}, file, out, err), 0);
    EXPECT_NE(out.str().find("\"broken\": \"caf\xEF\xBF\xBD\""), std::string::npos) << out.str();
}

}  // namespace
}  // namespace engine
