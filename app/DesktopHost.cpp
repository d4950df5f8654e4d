/*
 * Answers the game's host calls on a desktop from settings that are read once out of a JSON file.
 * Load begins with built-in defaults and replaces only the values whose type fits. Call picks an
 * answer by method name and queues it with a delay; Tick counts the delays down and posts what is
 * due, so no answer arrives inside the call that asked for it. A reward video is just a queued
 * answer with a flag, which the video queries and SkipVideo look for. The sample ads depend on the
 * picture server started in the constructor and go unanswered without it.
 */
#include "app/DesktopHost.h"

#include "engine/core/Base64.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/net/PictureServer.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace app {

using engine::ContentRoot;
using engine::HostInbox;
using engine::Log;
using engine::PictureServer;

namespace {

using nlohmann::json;

// A typical channel: the menu and settings buttons that depend on the channel all show. "AGE" is
// the host's rating number 1 to 4 (8+, 12+, 16+, 18+), not the age itself: 1 shows the 8+ badge.
const char* const kDefaultChannelJson =
    R"({"channelName":"test","mail":"support@siren.example","moreGames":true,"ysclBtn":true,)"
    R"("showMail":true,"showAdIcon":false,"showExit":true,"showLogout":true,"platform":"Pc",)"
    R"("showSideCard":false,"safeSize":0,"entrance":"true_true",)"
    R"("SCIauthor":"Siren Team","SCInumber":"DEV-0000","AGE":1})";

const char* const kDefaultPrivacyText =
    "Siren desktop build. This build collects no personal data, shows no real advertising and "
    "sends nothing over the network on its own. Progress is stored only on this computer.";

// The sample native ads: a big-picture ad and a floating icon, pictures from the served folder.
const char* const kSampleAdJson =
    R"({"code":200,"adList":[{"adId":"desktop-sample-1","title":"Rescue Racer: every second counts!",)"
    R"("source":"Siren Ads","icon":"{server}/icon.png","imgUrlList":["{server}/banner.png"],)"
    R"("clickBtnTxt":"Play","creativeType":2}],)"
    R"("config":{"closeBgBtn":false,"isTest":false,"isTextBtn":true,"closeBtnWidth":60,)"
    R"("closeBtnHeight":60,"closePosX":0,"closePosY":0},)"
    R"("icon":{"type":1,"horizontal":"right","vertical":"top","horizontal_num":40,"vertical_num":40}})";
// As in the payload above, "{server}" stays in the text until SampleAd fills it in, because the
// address is known only once the picture server runs.
const char* const kSampleIconAdJson =
    R"({"code":200,"adList":[{"adId":"desktop-sample-icon","title":"Rescue Racer","source":"Siren Ads",)"
    R"("icon":"{server}/icon.png","imgUrlList":["{server}/banner.png"],"clickBtnTxt":"Play","creativeType":2}],)"
    R"("config":{"closeBgBtn":false,"isTest":false,"isTextBtn":false,"closeBtnWidth":44,)"
    R"("closeBtnHeight":44,"closePosX":0,"closePosY":0},)"
    R"("icon":{"type":2,"horizontal":"left","vertical":"middle","horizontal_num":40,"vertical_num":0}})";

// Settings and privacy texts are small; a picture may be as large as the game accepts one.
constexpr std::uintmax_t kMaxTextFileBytes = 1024 * 1024;

// Either `text` is set or `why` gives the reason it is not. `missing` is set only for ENOENT,
// which lets Load stay silent about a file that does not exist. A file of 0 bytes does have a
// text, an empty one.
struct FileText {
    std::optional<std::string> text;
    bool missing = false;
    std::string why;  // when there is no text
};

// Only a regular file up to `cap` bytes is read. A folder, a FIFO (whose open or read would hold
// the frame loop for good), a device or a file over the cap is unreadable, judged on the open
// descriptor before a byte is read, so an oversized file costs no memory.
FileText ReadRegularFile(const std::filesystem::path& path, std::uintmax_t cap) {
    FileText result;
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer, so the type
    // check below gets its turn. O_CLOEXEC keeps the descriptor out of programs started by exec,
    // and O_NOCTTY keeps a terminal from becoming the controlling one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.why = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.why = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > cap) {
        // The cap itself is still allowed: with kMaxTextFileBytes a file of 1048576 bytes is read
        // and one of 1048577 is refused.
        result.why = "larger than " + std::to_string(cap) + " bytes";
    } else {
        std::string text(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        // One read may return less than was asked for, so it is repeated until the size seen by
        // fstat is reached. An interrupted call (EINTR) is tried again; a result of 0 or another
        // error ends the loop with what has arrived so far. Bytes appended after fstat are not
        // read.
        while (got < text.size()) {
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);  // a file that shrank meanwhile gives what it still holds
        result.text = std::move(text);
    }
    ::close(fd);
    return result;
}

// Only logs. The default stays in force because the caller assigns nothing when the type is wrong.
void WrongType(const std::filesystem::path& file, const char* key, const char* expected) {
    Log::Error("host settings " + file.string() + ": \"" + key + "\" must be " + expected + "; using the default");
}

// With the base /data/host, "a.png" becomes /data/host/a.png, while an absolute path is returned
// unchanged.
std::filesystem::path Resolve(const std::filesystem::path& base, const std::string& path) {
    std::filesystem::path p(path);
    return p.is_absolute() ? p : base / p;
}

}  // namespace

// The defaults go in first, so each early return and each rejected key still leaves a complete set
// of settings.
DesktopHostSettings DesktopHostSettings::Load(const std::filesystem::path& file) {
    DesktopHostSettings settings;
    settings.channelJson = kDefaultChannelJson;
    settings.privacyText = kDefaultPrivacyText;

    FileText read = ReadRegularFile(file, kMaxTextFileBytes);
    if (!read.text) {
        if (!read.missing)
            Log::Error("host settings " + file.string() + " is unreadable (" + read.why + "); using the defaults");
        return settings;
    }
    // With exceptions off, broken JSON gives a discarded value instead of throwing. Valid JSON
    // that is an array or a number is turned away as well, since the lookups below need an object.
    json root = json::parse(*read.text, nullptr, /*allow_exceptions=*/false);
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
            // Each slot is checked by itself: an entry of the wrong type is logged and left out,
            // and the others are kept.
            for (auto& [slot, path] : it->items()) {
                if (path.is_string()) settings.pictures[slot] = Resolve(base, path.get<std::string>());
                else WrongType(file, "pictures", "an object of slot to file");
            }
        }
    }
    if (auto it = root.find("videoSeconds"); it != root.end()) {
        // is_number comes first because get<double> throws on a text. 0 is accepted and has the
        // video answered at the next Tick.
        if (it->is_number() && it->get<double>() >= 0.0) settings.videoSeconds = it->get<float>();
        else WrongType(file, "videoSeconds", "a number of seconds, 0 or more");
    }
    if (auto it = root.find("videoOutcome"); it != root.end()) {
        if (it->is_string() && (*it == "success" || *it == "fail")) settings.videoSucceeds = *it == "success";
        else WrongType(file, "videoOutcome", "\"success\" or \"fail\"");
    }
    if (auto it = root.find("privacyFile"); it != root.end()) {
        // Unlike the settings file itself, a privacy file that does not exist is logged, because
        // the settings asked for it by name. The same size cap and file type rules apply.
        if (!it->is_string()) {
            WrongType(file, "privacyFile", "a file path");
        } else if (FileText privacy = ReadRegularFile(Resolve(base, it->get<std::string>()), kMaxTextFileBytes);
                   privacy.text) {
            settings.privacyText = *privacy.text;
        } else {
            Log::Error("host settings: cannot read privacy file " + it->get<std::string>() + " (" + privacy.why +
                       "); using the built-in text");
        }
    }
    if (auto it = root.find("abPaths"); it != root.end()) {
        // The array test must come first. An empty array passes too, since all_of is true when
        // there is nothing to check, and is sent as "[]".
        bool texts = it->is_array() && std::all_of(it->begin(), it->end(), [](const json& p) { return p.is_string(); });
        if (texts) settings.abPathsJson = it->dump();
        else WrongType(file, "abPaths", "an array of texts");
    }
    // The presence of an object, even an empty one, switches the sample ads on; its keys only
    // change the defaults filled in below. Without it nativeAds stays unset and the constructor
    // starts no picture server.
    if (auto it = root.find("nativeAds"); it != root.end()) {
        if (!it->is_object()) {
            WrongType(file, "nativeAds", "an object");
        } else {
            DesktopHostSettings::NativeAds ads;
            ads.folder = ContentRoot::Installed().assets() / "UI" / "Ads" / "Sample";
            ads.payloadJson = kSampleAdJson;
            ads.iconPayloadJson = kSampleIconAdJson;
            ads.codes = {"101"};
            const json& given = *it;
            // Hands a text value to `use`. An absent key changes nothing, and a value of another
            // type is logged.
            auto text = [&](const char* key, auto&& use) {
                auto found = given.find(key);
                if (found == given.end()) return;
                if (found->is_string()) use(found->get<std::string>());
                else WrongType(file, key, "a text");
            };
            text("folder", [&](const std::string& folder) { ads.folder = Resolve(base, folder); });
            if (auto port = given.find("port"); port != given.end()) {
                // 8080 is accepted, while 80.5, -1 and 70000 are logged and leave the port at 0.
                if (port->is_number_integer() && *port >= 0 && *port <= 65535) ads.port = port->get<int>();
                else WrongType(file, "port", "a port number, 0 for any free one");
            }
            // Both payloads follow the same rule, with `target` pointing at the default inside
            // `ads` that is to be overwritten. Only an object is accepted, so unlike "channel" a
            // raw text cannot be sent as an ad.
            for (auto [key, target] : {std::pair{"payload", &ads.payloadJson}, std::pair{"iconPayload", &ads.iconPayloadJson}}) {
                auto found = given.find(key);
                if (found == given.end()) continue;
                if (found->is_object()) *target = found->dump();
                else WrongType(file, key, "an object");
            }
            if (auto codes = given.find("codes"); codes != given.end()) {
                // One entry that is not a text rejects the whole list and keeps the default code.
                // An empty array is accepted and leaves no "ADShowNative" code to answer.
                bool texts = codes->is_array() && std::all_of(codes->begin(), codes->end(), [](const json& c) { return c.is_string(); });
                if (texts) ads.codes = codes->get<std::vector<std::string>>();
                else WrongType(file, "codes", "an array of placement codes");
            }
            settings.nativeAds = std::move(ads);
        }
    }
    return settings;
}

DesktopHost::DesktopHost(const std::filesystem::path& settingsFile)
    : DesktopHost(DesktopHostSettings::Load(settingsFile)) {}

// An exception from starting the server is logged and not passed on. pictureServer_ then stays
// null, which both ad branches in Call test, so the host goes on working and leaves only those
// calls unanswered.
DesktopHost::DesktopHost(DesktopHostSettings settings) : settings_(std::move(settings)) {
    if (!settings_.nativeAds) return;
    try {
        pictureServer_ = std::make_unique<PictureServer>(settings_.nativeAds->folder, settings_.nativeAds->port);
        Log::Info("host: sample ad pictures at " + pictureServer_->address());
    } catch (const std::exception& e) {
        Log::Error(std::string("host: no sample native ads: ") + e.what());
    }
}

// Defined here because unique_ptr needs the complete PictureServer to delete it, and the header
// only declares that class.
DesktopHost::~DesktopHost() = default;

void DesktopHost::Call(const std::string& method, const std::string& argument) {
    Log::Info("host: " + method + " " + argument);
    if (method == "onChannelInfo") {
        Queue("callChannel", settings_.channelJson);
    } else if (method == "CustomizeImg") {
        Queue("callImgArr", PictureAnswer(argument));
    } else if (method == "ADShowVideo" || method == "TestADShowVideo") {
        // Either outcome waits videoSeconds and carries the video flag, by which VideoShowing,
        // VideoSecondsLeft and SkipVideo find the answer in the queue.
        if (settings_.videoSucceeds) Queue("callMsg", "ok", settings_.videoSeconds, true);
        else Queue("callFail", "video failed", settings_.videoSeconds, true);
    } else if (method == "YinSiZhengCeVal") {
        Queue("callYSVal", settings_.privacyText);
    } else if (method == "onAbPath") {
        Queue("callAbPath", settings_.abPathsJson);
    } else if (method == "ADShowNative" && pictureServer_) {
        // nativeAds can be read without a test, because pictureServer_ is created only when it is
        // set. A code that is not in the list gets no answer.
        const auto& codes = settings_.nativeAds->codes;
        if (std::find(codes.begin(), codes.end(), argument) != codes.end())
            Queue("callNaviteData", SampleAd(settings_.nativeAds->payloadJson));
    } else if (method == "showIconNavtive" && pictureServer_) {
        Queue("callIconNaviteData", SampleAd(settings_.nativeAds->iconPayloadJson));
    } else if (method == "ADShowQuit") {
        // Only a flag for the caller to read through QuitRequested; nothing here ends the program,
        // and the flag is not reset.
        quitRequested_ = true;
    }
    // Everything else (alerts, placements, reports, vibration ...) is taken and only logged.
    if (onCall) onCall(method, argument);
}

// Answers that fall due in the same Tick are posted in the order they were queued. An answer
// queued with 1.0 s is posted by the second of two 0.5 s steps, since exactly 0 counts as due.
void DesktopHost::Tick(float realSeconds, HostInbox& inbox) {
    // A negative step counts as 0, so it cannot lengthen a delay.
    const float elapsed = std::max(realSeconds, 0.0f);
    std::vector<Answer> waiting;
    for (auto& answer : queued_) {
        answer.remaining -= elapsed;
        if (answer.remaining <= 0.0f) inbox.Post(std::move(answer.message), std::move(answer.payload));
        else waiting.push_back(std::move(answer));
    }
    // The posted entries have been moved from, so the queue is replaced by those still waiting, in
    // their old order.
    queued_ = std::move(waiting);
}

bool DesktopHost::VideoShowing() const {
    return std::any_of(queued_.begin(), queued_.end(), [](const Answer& a) { return a.video; });
}

// Tick keeps the queue's order, so the first flagged answer is the oldest one, even if a later one
// has less time left.
float DesktopHost::VideoSecondsLeft() const {
    auto it = std::find_if(queued_.begin(), queued_.end(), [](const Answer& a) { return a.video; });
    return it == queued_.end() ? 0.0f : std::max(it->remaining, 0.0f);
}

// There is no inbox here, so the waiting answer is rewritten in place and left for Tick to post.
// Clearing the flag takes it out of the video queries at once: VideoShowing turns false unless
// another video is queued behind it, and a further call would skip that one instead.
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

// Needs a running picture server, which Call checks before it comes here. The search goes on
// behind the inserted address, so text just put in is not scanned again.
std::string DesktopHost::SampleAd(const std::string& payload) const {
    std::string out = payload;
    const std::string marker = "{server}";
    const std::string& address = pictureServer_->address();
    for (auto at = out.find(marker); at != std::string::npos; at = out.find(marker, at + address.size()))
        out.replace(at, marker.size(), address);
    return out;
}

// The answer is the slot text, "_QNV_" and the picture in base64: slot 1 with the bytes "abc"
// gives "1_QNV_YWJj". A slot without a picture, or with one that cannot be read, gives "1_QNV_",
// so the game gets an answer in each case.
std::string DesktopHost::PictureAnswer(const std::string& slot) const {
    const std::string none = slot + "_QNV_";
    auto it = settings_.pictures.find(slot);
    if (it == settings_.pictures.end()) return none;
    // Read from disk at each request, so a picture replaced while the game runs is sent the next
    // time the slot is asked for.
    FileText read = ReadRegularFile(it->second, engine::kMaxImageBytes);
    if (!read.text) {
        Log::Error("host: cannot read picture " + it->second.string() + " for slot " + slot + " (" + read.why + ")");
        return none;
    }
    const std::string& bytes = *read.text;
    return none + engine::EncodeBase64({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace app
