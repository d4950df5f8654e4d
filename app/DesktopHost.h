#pragma once
// The desktop stand-in for the host activity: it accepts every host method and answers the way
// the phone's host does, from a small JSON settings file (keys in DesktopHost.md). It speaks this
// game's host messages and only the desktop executable uses it, so it sits here beside its
// overlay rather than in the engine or in the game library the phone build links.
#include "engine/host/HostActivity.h"
#include "engine/host/HostInbox.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class PictureServer;
}  // namespace engine

namespace app {

struct DesktopHostSettings {
    std::string channelJson;                       // the "callChannel" payload
    std::map<std::string, std::filesystem::path> pictures;  // slot text -> picture file
    float videoSeconds = 1.0f;
    bool videoSucceeds = true;
    std::string privacyText;                       // the "callYSVal" payload
    std::string abPathsJson = "[]";                // the "callAbPath" payload
    // Sample native ads, their pictures served from `folder` on 127.0.0.1 (DesktopHost.md).
    struct NativeAds {
        std::filesystem::path folder;
        int port = 0;
        std::string payloadJson;         // "callNaviteData"; "{server}" stands for the server's address
        std::string iconPayloadJson;     // "callIconNaviteData", the answer to "showIconNavtive"
        std::vector<std::string> codes;  // "ADShowNative" codes answered with the sample ad
    };
    std::optional<NativeAds> nativeAds;

    // Missing file: defaults. Malformed file or a key of the wrong type: defaults for what could
    // not be read, and an error line in the log. Relative picture and privacy paths are taken
    // from the settings file's folder.
    static DesktopHostSettings Load(const std::filesystem::path& file);
};

class DesktopHost : public engine::HostActivity {
public:
    explicit DesktopHost(const std::filesystem::path& settingsFile);
    explicit DesktopHost(DesktopHostSettings settings);
    ~DesktopHost() override;

    // Takes every call; answers are queued and reach the inbox in Tick.
    void Call(const std::string& method, const std::string& argument) override;

    // Called once per frame with real (unscaled) time: posts the answers that are due.
    void Tick(float realSeconds, engine::HostInbox& inbox);

    bool QuitRequested() const { return quitRequested_; }
    // True while a reward video is "playing"; the app draws its overlay from this.
    bool VideoShowing() const;
    // Real seconds until the oldest playing video is answered; 0 when none plays.
    float VideoSecondsLeft() const;
    // The player closed the oldest playing video early: it is answered as failed at the next Tick.
    void SkipVideo();

    const DesktopHostSettings& Settings() const { return settings_; }

    // The windowed app hears of every call here, after it is taken, to show what a phone's host
    // would show: alerts as toasts, the privacy policy and more games as info overlays.
    std::function<void(const std::string& method, const std::string& argument)> onCall;

private:
    struct Answer {
        std::string message;
        std::string payload;
        float remaining = 0.0f;
        bool video = false;
    };

    void Queue(std::string message, std::string payload, float delay = 0.0f, bool video = false);
    std::string PictureAnswer(const std::string& slot) const;
    // A sample ad payload with the picture server's address filled in.
    std::string SampleAd(const std::string& payload) const;

    DesktopHostSettings settings_;
    std::unique_ptr<engine::PictureServer> pictureServer_;
    std::vector<Answer> queued_;
    bool quitRequested_ = false;
};

}  // namespace app
