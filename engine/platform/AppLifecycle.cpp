/*
 * Saves the preferences and pauses or resumes the audio output as the app leaves and returns, with
 * one flag keeping repeated calls from switching the sound twice.
 */
#include "engine/platform/AppLifecycle.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace engine {

void AppLifecycle::EnterBackground() {
    // Ahead of the repeat check, so a second call still writes preferences changed since the
    // first.
    engine_.prefs().Save();
    if (inBackground_) return;
    inBackground_ = true;
    engine_.Service<AudioService>().SetOutputPaused(true);
    Log::Info("app in the background: preferences saved, sound held");
}

void AppLifecycle::EnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    engine_.Service<AudioService>().SetOutputPaused(false);
    Log::Info("app in the foreground: sound goes on");
}

}  // namespace engine
