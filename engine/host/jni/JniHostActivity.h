#pragma once
// The Android host: calls a public method taking one String on the activity that the player
// class publishes in a static field.
#include "engine/host/HostActivity.h"

#include <jni.h>

#include <string>

namespace engine {

struct JniHostSettings {
    std::string playerClass = "org/siren/engine/GamePlayer";
    std::string activityField = "currentActivity";
    std::string activitySignature = "Landroid/app/Activity;";
};

class JniHostActivity : public HostActivity {
public:
    explicit JniHostActivity(JavaVM* vm, JniHostSettings settings = {});

    // Attaches the calling thread for the duration of the call when it is not attached yet.
    // Every local reference is released before returning, and no Java exception is left pending.
    void Call(const std::string& method, const std::string& argument) override;

private:
    JavaVM* vm_;
    JniHostSettings settings_;
};

// UTF-8 to the UTF-16 that Java strings hold. JNI's own UTF-8 entry point expects its modified
// form and rejects (or aborts on) characters outside the basic plane; invalid bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace engine
