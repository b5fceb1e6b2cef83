/*
 * Runs one prefs command and returns its exit code, with results on out and complaints on err. The
 * words are checked first, so a malformed command never touches the store. The store is then
 * opened if needed and copied into a JSON object, which list and get read from. A set works on the
 * store itself: Set picks the value's type, writes it and commits before returning.
 */
#include "engine/store/PrefsCommand.h"

#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kUsage = "usage: reelquiz prefs list | get KEY | set KEY VALUE";

// The number must fill the whole text: "12" gives 12, while "12x" stops early and "3000000000"
// overflows, and both give nullopt. from_chars also takes no leading space or plus sign.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "inf" and "nan" parse, but the store refuses them, so they are not floats here.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Strings print raw so scripts can use them as they are; numbers print as JSON numbers.
void PrintValue(const nlohmann::json& value, std::ostream& out) {
    if (value.is_string()) out << value.get_ref<const std::string&>() << '\n';
    else out << value.dump() << '\n';
}

int Set(KeyValueStore& store, const std::string& key, const std::string& text, std::ostream& err) {
    // The type already stored decides how the text is read, so the key is looked up first. An Int
    // key given "2.5" is refused with 2 before anything is written, rather than turning into a
    // float.
    const std::vector<KeyValueStore::Entry> entries = store.Entries();
    const auto existing = std::find_if(entries.begin(), entries.end(),
                                       [&](const KeyValueStore::Entry& entry) { return entry.key == key; });
    if (existing != entries.end()) {
        switch (existing->type) {
            case KeyValueStore::Type::String: store.SetString(key, text); break;
            case KeyValueStore::Type::Int:
                if (const auto value = ParseInt(text)) {
                    store.SetInt(key, *value);
                } else {
                    err << key << " holds an integer; not an integer: " << text << '\n';
                    return 2;
                }
                break;
            case KeyValueStore::Type::Float:
                if (const auto value = ParseFloat(text)) {
                    store.SetFloat(key, *value);
                } else {
                    err << key << " holds a number; not a number: " << text << '\n';
                    return 2;
                }
                break;
        }
    } else if (const auto intValue = ParseInt(text)) {
        // A new key takes the narrowest type that fits, so the order of these tests matters. "3"
        // becomes an int, "3.0" a float, "3000000000" a float because it overflows int, and "nan"
        // a string.
        store.SetInt(key, *intValue);
    } else if (const auto floatValue = ParseFloat(text)) {
        store.SetFloat(key, *floatValue);
    } else {
        store.SetString(key, text);
    }
    // Nobody waits on a frame here, so this uses the commit that can sit out a short hold by
    // another process.
    if (!store.CommitWaiting()) {
        err << "could not save " << store.File().string() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& storeFile, std::ostream& out,
                    std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    // The word counts checked here are what make args[1] and args[2] valid further down.
    const bool isList = command == "list" && args.size() == 1;
    const bool isGet = command == "get" && args.size() == 2;
    const bool isSet = command == "set" && args.size() == 3;
    if (!isList && !isGet && !isSet) {
        err << kUsage << '\n';
        return 2;
    }

    // Looking must not create anything: a missing store reads as an empty one.
    std::error_code ec;
    nlohmann::json values = nlohmann::json::object();
    std::unique_ptr<KeyValueStore> store;
    // A set opens the store even when the file is missing, since it is about to write one. The
    // error_code overload makes exists return false instead of throwing.
    if (isSet || std::filesystem::exists(storeFile, ec)) {
        store = KeyValueStore::Open(storeFile);
        if (!store) {
            err << "cannot open the store " << storeFile.string() << '\n';
            return 1;
        }
        values = store->ToJson();
    }

    if (isList) {
        // Replace, not throw, on text that is not UTF-8: the store takes any bytes.
        out << values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return 0;
    }
    if (isGet) {
        const auto it = values.find(args[1]);
        if (it == values.end()) {
            err << "no such key: " << args[1] << '\n';
            return 1;
        }
        PrintValue(*it, out);
        return 0;
    }
    // The store cannot be null here: a set always takes the opening branch above, which returns
    // early on failure.
    return Set(*store, args[1], args[2], err);
}

}  // namespace engine
