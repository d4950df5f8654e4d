/*
 * Answers the game's host calls on a desktop from settings that can be read out of a JSON file.
 * Call maps a method name to a prepared answer and queues it; Tick counts queued answers down in
 * real seconds and posts the due ones to the inbox, so no answer arrives inside the call that
 * asked for it. A video is just an answer with a delay and a flag, which VideoShowing looks for
 * and SkipVideo turns into a failure.
 */
#include "engine/host/DesktopHost.h"

#include "engine/core/Base64.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace engine {
namespace {

using nlohmann::json;

// A typical channel: the menu and settings buttons that depend on the channel all show.
const char* const kDefaultChannelJson =
    R"({"channelName":"test","mail":"support@siren.example","moreGames":true,"ysclBtn":true,)"
    R"("showMail":true,"showAdIcon":false,"showExit":true,"showLogout":true,"platform":"Pc",)"
    R"("showSideCard":false,"safeSize":0,"entrance":"true_true",)"
    R"("SCIauthor":"Siren Team","SCInumber":"DEV-0000","AGE":8})";

const char* const kDefaultPrivacyText =
    "Siren desktop build. This build collects no personal data, shows no real advertising and "
    "sends nothing over the network on its own. Progress is stored only on this computer.";

// An empty file gives an empty string, while a file that cannot be opened gives nullopt, so
// callers can tell the two apart.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

void WrongType(const std::filesystem::path& file, const char* key, const char* expected) {
    Log::Error("host settings " + file.string() + ": \"" + key + "\" must be " + expected + "; using the default");
}

// Relative paths count from the settings file's folder, not the working directory: base "cfg" with
// "img/a.png" gives "cfg/img/a.png".
std::filesystem::path Resolve(const std::filesystem::path& base, const std::string& path) {
    std::filesystem::path p(path);
    return p.is_absolute() ? p : base / p;
}

}  // namespace

// Starts from the defaults and overwrites them key by key. Each key is optional and checked on its
// own, so a wrong type is logged and costs only that setting. A file that cannot be opened yields
// the defaults without a log line.
DesktopHostSettings DesktopHostSettings::Load(const std::filesystem::path& file) {
    DesktopHostSettings settings;
    settings.channelJson = kDefaultChannelJson;
    settings.privacyText = kDefaultPrivacyText;

    auto text = ReadFile(file);
    if (!text) return settings;
    // With exceptions off, broken text comes back as a discarded value, so it shares the error
    // path below with valid JSON that is no object, such as [1].
    json root = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("host settings " + file.string() + " is not a JSON object; using the defaults");
        return settings;
    }
    const auto base = file.parent_path();

    if (auto it = root.find("channel"); it != root.end()) {
        // An object is sent as JSON; a string is sent as it stands, so broken payloads can be tried.
        if (it->is_object()) settings.channelJson = it->dump();
        else if (it->is_string()) settings.channelJson = it->get<std::string>();
        else WrongType(file, "channel", "an object or a string");
    }
    if (auto it = root.find("pictures"); it != root.end()) {
        if (!it->is_object()) {
            WrongType(file, "pictures", "an object of slot to file");
        } else {
            for (auto& [slot, path] : it->items()) {
                // A bad entry loses only its own slot; the others are still taken.
                if (path.is_string()) settings.pictures[slot] = Resolve(base, path.get<std::string>());
                else WrongType(file, "pictures", "an object of slot to file");
            }
        }
    }
    if (auto it = root.find("videoSeconds"); it != root.end()) {
        // The type test must come first, because get<double>() throws on a value that is not a
        // number. Zero is accepted and makes the video's answer due at the next Tick.
        if (it->is_number() && it->get<double>() >= 0.0) settings.videoSeconds = it->get<float>();
        else WrongType(file, "videoSeconds", "a number of seconds, 0 or more");
    }
    if (auto it = root.find("videoOutcome"); it != root.end()) {
        if (it->is_string() && (*it == "success" || *it == "fail")) settings.videoSucceeds = *it == "success";
        else WrongType(file, "videoOutcome", "\"success\" or \"fail\"");
    }
    if (auto it = root.find("privacyFile"); it != root.end()) {
        if (!it->is_string()) {
            WrongType(file, "privacyFile", "a file path");
        } else if (auto privacy = ReadFile(Resolve(base, it->get<std::string>()))) {
            settings.privacyText = *privacy;
        } else {
            Log::Error("host settings: cannot read privacy file " + it->get<std::string>() + "; using the built-in text");
        }
    }
    if (auto it = root.find("abPaths"); it != root.end()) {
        // One element that is not a string rejects the whole array, unlike the pictures above. An
        // empty array passes, since all_of is true for an empty range.
        bool texts = it->is_array() && std::all_of(it->begin(), it->end(), [](const json& p) { return p.is_string(); });
        if (texts) settings.abPathsJson = it->dump();
        else WrongType(file, "abPaths", "an array of texts");
    }
    return settings;
}

DesktopHost::DesktopHost(const std::filesystem::path& settingsFile)
    : DesktopHost(DesktopHostSettings::Load(settingsFile)) {}

DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings)) {}

void DesktopHost::Call(const std::string& method, const std::string& argument) {
    Log::Info("host: " + method + " " + argument);
    if (method == "onChannelInfo") {
        Queue("callChannel", settings_.channelJson);
    } else if (method == "CustomizeImg") {
        Queue("callImgArr", PictureAnswer(argument));
    } else if (method == "ADShowVideo" || method == "TestADShowVideo") {
        // Both outcomes wait the same videoSeconds and carry the video flag, so VideoShowing is
        // true until the answer is posted or skipped.
        if (settings_.videoSucceeds) Queue("callMsg", "ok", settings_.videoSeconds, true);
        else Queue("callFail", "video failed", settings_.videoSeconds, true);
    } else if (method == "YinSiZhengCeVal") {
        Queue("callYSVal", settings_.privacyText);
    } else if (method == "onAbPath") {
        Queue("callAbPath", settings_.abPathsJson);
    } else if (method == "ADShowQuit") {
        quitRequested_ = true;
    }
    // Everything else (alerts, placements, reports, vibration ...) is taken and only logged.
}

void DesktopHost::Tick(float realSeconds, HostInbox& inbox) {
    // A negative time step counts as zero, so it cannot lengthen the waits.
    const float elapsed = std::max(realSeconds, 0.0f);
    std::vector<Answer> waiting;
    // Answers due in the same tick are posted in the order they were queued, not by time left:
    // with 0.5 and 0.1 seconds remaining, a tick of 1.0 posts the 0.5 one first. An answer of 0.5
    // seconds under ticks of 0.2 goes out on the third.
    for (auto& answer : queued_) {
        answer.remaining -= elapsed;
        if (answer.remaining <= 0.0f) inbox.Post(std::move(answer.message), std::move(answer.payload));
        else waiting.push_back(std::move(answer));
    }
    // The posted entries in the old list have been moved from; replacing the list drops them and
    // keeps the rest in order.
    queued_ = std::move(waiting);
}

bool DesktopHost::VideoShowing() const {
    return std::any_of(queued_.begin(), queued_.end(), [](const Answer& a) { return a.video; });
}

// Changes the first queued video in place instead of posting it, since the inbox is at hand only
// in Tick. With no time remaining it goes out at the next Tick, and with its flag cleared it no
// longer counts as showing. Without a queued video nothing happens.
void DesktopHost::SkipVideo() {
    auto it = std::find_if(queued_.begin(), queued_.end(), [](const Answer& a) { return a.video; });
    if (it == queued_.end()) return;
    it->message = "callFail";
    it->payload = "skipped";
    it->remaining = 0.0f;
    it->video = false;
}

void DesktopHost::Queue(std::string message, std::string payload, float delay, bool video) {
    queued_.push_back({std::move(message), std::move(payload), delay, video});
}

std::string DesktopHost::PictureAnswer(const std::string& slot) const {
    // The answer begins with the slot so the game can match it to its request: slot "head" gives
    // "head_QNV_" followed by the Base64 data. With nothing after the marker it means no picture.
    // A slot that is not configured gets that answer silently, an unreadable file also logs an
    // error.
    const std::string none = slot + "_QNV_";
    auto it = settings_.pictures.find(slot);
    if (it == settings_.pictures.end()) return none;
    auto bytes = ReadFile(it->second);
    if (!bytes) {
        Log::Error("host: cannot read picture " + it->second.string() + " for slot " + slot);
        return none;
    }
    return none + EncodeBase64({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
}

}  // namespace engine
