#pragma once
// The Android host: calls a public method taking one String on the activity that the player
// class publishes in a static field, and takes the host's answers into the game's inbox. The
// player class and field come from the bridge's cache (siren_jni.h), filled by JNI_OnLoad on the
// phone and by BindJni in tests.
#include <jni.h>

#include <string>

#include "engine/host/HostActivity.h"
#include "engine/host/HostInbox.h"
#include "engine/host/jni/siren_jni.h"

namespace engine {

struct JniHostSettings {
    std::string playerClass = SIREN_JNI_PLAYER_CLASS;
    std::string activityField = SIREN_JNI_ACTIVITY_FIELD;
    std::string activitySignature = SIREN_JNI_ACTIVITY_SIGNATURE;
};

// What JNI_OnLoad does, for a VM the game did not get loaded into (the desktop test). Throws
// HostCallError when the class, the field or the answer method is missing.
void BindJni(JavaVM* vm, JNIEnv* env, const JniHostSettings& settings = {});

class JniHostActivity : public HostActivity {
public:
    // Any thread may call; a thread new to the VM stays attached until it ends. Every local
    // reference is released before returning, and no Java exception is left pending.
    void Call(const std::string& method, const std::string& argument) override;
};

// While it lives, the host's answers (GamePlayer.sendToGame) are posted to `inbox`, from
// whichever thread the host answers on.
class JniAnswerRoute {
public:
    explicit JniAnswerRoute(HostInbox& inbox);
    ~JniAnswerRoute();
    JniAnswerRoute(const JniAnswerRoute&) = delete;
    JniAnswerRoute& operator=(const JniAnswerRoute&) = delete;

private:
    static void Receive(void* inbox, const char* message, size_t messageLength, const char* payload, size_t payloadLength);
    siren_jni_receiver receiver_;
};

// UTF-8 to the UTF-16 that Java strings hold. JNI's own UTF-8 entry point expects its modified
// form and rejects (or aborts on) characters outside the basic plane; invalid bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace engine
