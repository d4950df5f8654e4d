/*
 * Carries the game's calls into a Java activity and the activity's answers back to the inbox. Call
 * looks up the current activity and its method afresh each time, and turns each failing step into
 * a HostCallError with no Java exception left pending. The bridge must be bound first, because
 * Call reads the player class and field from its cache. Answers travel the other way through the
 * receiver that JniAnswerRoute registers.
 */
#include "engine/host/jni/JniHostActivity.h"

#include <utility>

namespace engine {
namespace {

// Owns one JNI local reference; released when the guard goes, on every path.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    jobject ref_;
};

// Clears a pending Java exception; true when there was one.
bool ClearException(JNIEnv* env, bool describe) {
    // JNI permits very few calls while an exception is pending, so it has to be cleared before
    // other JNI work goes on.
    if (!env->ExceptionCheck()) return false;
    if (describe) env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

[[noreturn]] void Fail(JNIEnv* env, const std::string& what) {
    ClearException(env, false);
    throw HostCallError(what);
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Splits the 20 bits left after the subtraction into two halves: U+1F600 becomes 0xF600,
        // giving the pair D83D DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char lead = s[i];
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // Checking the length here keeps the loop below from reading past the end when the text
        // stops inside a character.
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) valid = false;
            else c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by length: C0 80 decodes to 0, below the two-byte minimum of 0x80, and
        // is refused.
        if (valid && (c < kMin[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) valid = false;
        if (!valid) {
            out += u'\uFFFD';
            // Only one byte is skipped, so a good character after a broken one survives: E2 82 41
            // gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

void BindJni(JavaVM* vm, JNIEnv* env, const JniHostSettings& settings) {
    if (siren_jni_bind(vm, env, settings.playerClass.c_str(), settings.activityField.c_str(),
                       settings.activitySignature.c_str()) != 0)
        throw HostCallError("host bridge: no " + settings.playerClass + " with a static " + settings.activityField + " " +
                            settings.activitySignature + " and the native sendToGame");
}

void JniHostActivity::Call(const std::string& method, const std::string& argument) {
    const std::string where = "host call " + method + ": ";
    JNIEnv* e = siren_jni_env();
    if (!e) throw HostCallError(where + "no Java VM for this thread");
    jclass player = siren_jni_player_class();
    if (!player) throw HostCallError(where + "the host bridge is not bound");

    // Declared in this order so the argument goes first, then the class, then the activity.
    LocalRef activity(e, e->GetStaticObjectField(player, siren_jni_activity_field()));
    if (ClearException(e, true)) throw HostCallError(where + "reading the current activity threw");
    if (!activity) throw HostCallError(where + "no current activity");

    // The object's own class is used, not the field's declared type, so methods added by a
    // subclass are found.
    LocalRef activityClass(e, e->GetObjectClass(activity.get()));
    jmethodID target = e->GetMethodID(static_cast<jclass>(activityClass.get()), method.c_str(), "(Ljava/lang/String;)V");
    if (!target) Fail(e, where + "the activity has no method " + method + "(String)");

    const std::u16string utf16 = Utf8ToUtf16(argument);
    // NewString takes a count of UTF-16 units, so the text needs no terminator and may contain
    // zeros.
    LocalRef text(e, e->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size())));
    if (!text) Fail(e, where + "cannot make the argument string");

    e->CallVoidMethod(activity.get(), target, text.get());
    // A Java exception does not unwind C++ code; it stays pending until checked for here.
    if (ClearException(e, true)) throw HostCallError(where + "the host threw");
}

// The bridge keeps the address of receiver_, not a copy, so this object must stay in place while
// registered.
JniAnswerRoute::JniAnswerRoute(HostInbox& inbox) : receiver_{&JniAnswerRoute::Receive, &inbox} {
    siren_jni_set_receiver(&receiver_);
}

JniAnswerRoute::~JniAnswerRoute() { siren_jni_set_receiver(nullptr); }

void JniAnswerRoute::Receive(void* inbox, const char* message, size_t messageLength, const char* payload,
                             size_t payloadLength) {
    // The context pointer is the inbox given at registration. The texts are copied because the
    // bridge frees its buffers once this returns.
    static_cast<HostInbox*>(inbox)->Post(std::string(message, messageLength), std::string(payload, payloadLength));
}

}  // namespace engine
