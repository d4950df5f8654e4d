#include "engine/host/jni/JniHostActivity.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

JavaVM* gVm = nullptr;

// One JVM per process, for every test.
class JvmEnvironment : public testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + SIREN_JNI_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};

engine::JniHostSettings DesktopSettings() {
    engine::JniHostSettings settings;
    settings.activitySignature = "Ljava/lang/Object;";
    return settings;
}

class JniHostActivityTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gVm, nullptr);
        ASSERT_EQ(gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
        InstallActivity(true);
        TakeCalls();
    }
    void TearDown() override { InstallActivity(true); }

    void InstallActivity(bool present) {
        jclass player = env->FindClass("org/siren/engine/GamePlayer");
        jfieldID field = env->GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;");
        jobject activity = nullptr;
        if (present) {
            jclass standIn = env->FindClass("org/siren/engine/StandInActivity");
            activity = env->NewObject(standIn, env->GetMethodID(standIn, "<init>", "()V"));
            env->DeleteLocalRef(standIn);
        }
        env->SetStaticObjectField(player, field, activity);
        if (activity) env->DeleteLocalRef(activity);
        env->DeleteLocalRef(player);
    }

    // The calls the stand-in recorded since the last take, one "name:arg" per line.
    std::string TakeCalls() {
        jclass standIn = env->FindClass("org/siren/engine/StandInActivity");
        jmethodID take = env->GetStaticMethodID(standIn, "takeCalls", "()Ljava/lang/String;");
        auto joined = static_cast<jstring>(env->CallStaticObjectMethod(standIn, take));
        const jchar* chars = env->GetStringChars(joined, nullptr);
        std::u16string utf16(reinterpret_cast<const char16_t*>(chars), env->GetStringLength(joined));
        env->ReleaseStringChars(joined, chars);
        env->DeleteLocalRef(joined);
        env->DeleteLocalRef(standIn);
        return ToUtf8(utf16);
    }

    static std::string ToUtf8(const std::u16string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            if (c < 0x80) out += static_cast<char>(c);
            else if (c < 0x800) out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            else if (c < 0x10000)
                out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (c & 0x3F))};
            else
                out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                        static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        return out;
    }

    JNIEnv* env = nullptr;
    engine::JniHostActivity host{gVm, DesktopSettings()};
};

TEST_F(JniHostActivityTest, CallsReachTheActivityWithTheirArgumentsInOrder) {
    host.Call("onReady", "");
    host.Call("ADShowVideo", "Coins");
    // Characters outside the basic plane are where JNI's modified UTF-8 goes wrong.
    host.Call("ADShowAlert", "金币不足 \xF0\x9F\x9A\x91");
    EXPECT_EQ(TakeCalls(), "onReady:\nADShowVideo:Coins\nADShowAlert:金币不足 \xF0\x9F\x9A\x91");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniHostActivityTest, FailuresRaiseAndLeaveNoPendingException) {
    struct Case {
        const char* name;
        const char* method;
    };
    for (const Case& c : {Case{"unknown method", "ADShowMoreExciting"}, Case{"wrong parameter type", "onVibrateShort"},
                          Case{"the host throws", "ADShowQuit"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(host.Call(c.method, "x"), engine::HostCallError);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // The bridge still works after each failure.
    host.Call("onReady", "after");
    EXPECT_EQ(TakeCalls(), "onReady:after");
}

TEST_F(JniHostActivityTest, MissingActivityRaises) {
    InstallActivity(false);
    EXPECT_THROW(host.Call("onReady", ""), engine::HostCallError);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniHostActivityTest, WrongSettingsRaiseInsteadOfCrashing) {
    engine::JniHostSettings noClass = DesktopSettings();
    noClass.playerClass = "org/siren/engine/NoSuchPlayer";
    engine::JniHostSettings androidField;  // the Android signature does not match the desktop field
    for (const auto& settings : {noClass, androidField}) {
        engine::JniHostActivity wrong(gVm, settings);
        EXPECT_THROW(wrong.Call("onReady", ""), engine::HostCallError);
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

TEST_F(JniHostActivityTest, CallsFromAThreadUnknownToTheVmAttachIt) {
    bool threw = false;
    std::thread worker([&] {
        try {
            host.Call("onChannelInfo", "worker");
        } catch (const engine::HostCallError&) {
            threw = true;
        }
        // Attached only for the call: the thread leaves the VM again.
        JNIEnv* workerEnv = nullptr;
        EXPECT_EQ(gVm->GetEnv(reinterpret_cast<void**>(&workerEnv), JNI_VERSION_1_6), JNI_EDETACHED);
    });
    worker.join();
    EXPECT_FALSE(threw);
    EXPECT_EQ(TakeCalls(), "onChannelInfo:worker");
}

TEST(Utf8ToUtf16, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    for (const Case& c : {Case{"a\xC3\xA9", u"a\u00E9"}, Case{"\xF0\x9F\x9A\x91", u"\U0001F691"},
                          Case{"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong slash
                          Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
                          Case{"x\xE2\x82", u"x\uFFFD\uFFFD"},          // cut short
                          Case{std::string("a\0b", 3), std::u16string(u"a\0b", 3)}}) {
        EXPECT_EQ(engine::Utf8ToUtf16(c.in), c.out) << c.in;
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
