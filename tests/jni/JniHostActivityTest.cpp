/*
 * Exercises the native host bridge against a real Java VM running inside the test process. The VM
 * is created once, before the first test; each fixture then builds a Java activity, runs its
 * onCreate and makes calls through host. Answers reach the inbox through route, whether a call
 * caused them or the Java side sent them unasked, and the tests compare them in order of arrival.
 * Classes, methods and fields are looked up by JNI name and signature, so those strings must match
 * the Java sources exactly.
 */
#include "engine/host/jni/JniHostActivity.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

JavaVM* gVm = nullptr;

// One JVM per process, for every test. The classes are the host package's own.
class JvmEnvironment : public testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + SIREN_JNI_CLASSES;
        std::string libraryPath = std::string("-Djava.library.path=") + SIREN_JNI_LIBRARY_DIR;
        JavaVMOption options[3];
        // JavaVMOption only holds pointers, so classPath and libraryPath must stay alive and
        // unchanged until JNI_CreateJavaVM returns.
        options[0].optionString = classPath.data();
        options[1].optionString = libraryPath.data();
        // -Xrs makes the VM leave signals such as SIGINT and SIGTERM to the process.
        options[2].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        JNIEnv* env = nullptr;
        // Creating the VM also attaches the calling thread, which is why GetEnv in the fixture's
        // SetUp succeeds on the same thread.
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};

std::string ToUtf8(const std::u16string& text) {
    // Three bytes per UTF-16 unit is the worst case: a unit outside a pair needs at most three,
    // and a surrogate pair needs four for its two units. The string is then cut to the length the
    // converter returns.
    std::string out(text.size() * 3, '\0');
    out.resize(siren_jni_utf16_to_utf8(reinterpret_cast<const jchar*>(text.data()), text.size(), out.data()));
    return out;
}

// The host activity, created as a phone creates it (its class loads the bridge library, whose
// JNI_OnLoad binds the player class), with the host's answers routed into an inbox.
class JniHostActivityTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(gVm, nullptr);
        ASSERT_EQ(gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
        StartActivity("org/siren/host/SirenHostActivity");
    }
    void TearDown() override { SetCurrentActivity(nullptr); }

    void StartActivity(const char* name) {
        jclass type = env->FindClass(name);
        ASSERT_NE(type, nullptr) << name;
        jobject activity = env->NewObject(type, env->GetMethodID(type, "<init>", "()V"));
        ASSERT_NE(activity, nullptr);
        env->CallVoidMethod(activity, env->GetMethodID(type, "onCreate", "(Landroid/os/Bundle;)V"), nullptr);
        ASSERT_FALSE(env->ExceptionCheck());
        // The member outlives this helper, so it takes a global reference. The local ones are
        // deleted by hand because no Java frame returns here to release them.
        current = env->NewGlobalRef(activity);
        env->DeleteLocalRef(activity);
        env->DeleteLocalRef(type);
    }
    // Passing null leaves the bridge without an activity: TearDown does so to end a test, and the
    // failure test does so to make a call throw.
    void SetCurrentActivity(jobject activity) {
        jclass player = env->FindClass("org/siren/engine/GamePlayer");
        env->SetStaticObjectField(player, env->GetStaticFieldID(player, "currentActivity", "Landroid/app/Activity;"),
                                  activity);
        env->DeleteLocalRef(player);
    }
    // The host answering on its own, the way a channel's SDK calls back.
    void SendToGame(const std::u16string& message, const std::u16string& payload) {
        jclass player = env->FindClass("org/siren/engine/GamePlayer");
        // The length is passed explicitly and the units go in as they are, so even an unpaired
        // surrogate reaches Java unchanged.
        jstring m = env->NewString(reinterpret_cast<const jchar*>(message.data()), static_cast<jsize>(message.size()));
        jstring p = env->NewString(reinterpret_cast<const jchar*>(payload.data()), static_cast<jsize>(payload.size()));
        env->CallStaticVoidMethod(player, env->GetStaticMethodID(player, "sendToGame", "(Ljava/lang/String;Ljava/lang/String;)V"),
                                  m, p);
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(m);
        env->DeleteLocalRef(p);
        env->DeleteLocalRef(player);
    }
    void VideoEnded(bool watched) {
        jclass type = env->GetObjectClass(current);
        env->CallVoidMethod(current, env->GetMethodID(type, "videoEnded", "(Z)V"), static_cast<jboolean>(watched));
        env->DeleteLocalRef(type);
    }

    JNIEnv* env = nullptr;
    jobject current = nullptr;
    engine::HostInbox inbox;
    // Built on inbox, so it must stay declared after it: members are constructed in this order and
    // destroyed in reverse.
    engine::JniAnswerRoute route{inbox};
    engine::JniHostActivity host;
};

using Messages = std::vector<engine::HostMessage>;

TEST_F(JniHostActivityTest, RequestsTheGameWaitsForAreAnsweredThroughTheNativeMethod) {
    host.Call("onReady", "");
    host.Call("onChannelInfo", "");
    host.Call("CustomizeImg", "3");
    host.Call("onAbPath", "");
    auto answers = inbox.TakeAll();
    // Four calls give three answers, since onReady sends none. This is an ASSERT because the lines
    // below index the vector.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].name, "callChannel");
    EXPECT_NE(answers[0].payload.find("\"channelName\":\"test\""), std::string::npos) << answers[0].payload;
    EXPECT_EQ(answers[1], (engine::HostMessage{"callImgArr", "3_QNV_"}));
    EXPECT_EQ(answers[2], (engine::HostMessage{"callAbPath", "[]"}));

    // A reward video is a dialog; its buttons answer one way or the other.
    host.Call("TestADShowVideo", "Coins");
    EXPECT_TRUE(inbox.Empty()) << "answered before the player chose";
    VideoEnded(true);
    VideoEnded(false);
    EXPECT_EQ(inbox.TakeAll(), (Messages{{"callMsg", "ok"}, {"callFail", "skipped"}}));
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniHostActivityTest, ChineseAndEmojiCrossBothWaysIntact) {
    // The emoji is four bytes in UTF-8 but a surrogate pair in UTF-16. JNI's modified UTF-8 would
    // spell it as six bytes, so a bridge using that form would fail the comparison.
    const std::string text = "金币不足 \xF0\x9F\x9A\x91 救护车";
    // Out as an argument and back in the answer built from it.
    host.Call("CustomizeImg", text);
    EXPECT_EQ(inbox.TakeAll(), (Messages{{"callImgArr", text + "_QNV_"}}));
    // In from the host on its own; half a surrogate pair is no character.
    SendToGame(u"callYSVal", u"隐私政策 \U0001F691");
    // The lone high surrogate comes back as U+FFFD, the bytes EF BF BD, while the x before it is
    // kept.
    SendToGame(u"callFail", std::u16string(u"x\xD83D", 2));
    EXPECT_EQ(inbox.TakeAll(), (Messages{{"callYSVal", "隐私政策 \xF0\x9F\x9A\x91"}, {"callFail", "x\xEF\xBF\xBD"}}));
    host.Call("ADShowAlert", text);  // a toast; nothing comes back
    EXPECT_TRUE(inbox.Empty());
}

TEST_F(JniHostActivityTest, CallsFromANativeThreadStayAttachedUntilTheThreadEnds) {
    StartActivity("org/siren/host/ProbeActivity");
    std::thread worker([&] {
        host.Call("onReady", "worker");
        host.Call("YinSiZhengCeVal", "");
        // Attached once, for the thread's life: the second call found it attached.
        JNIEnv* workerEnv = nullptr;
        // GetEnv returns JNI_EDETACHED on a thread the VM does not know, so JNI_OK shows that the
        // calls above left this one attached.
        EXPECT_EQ(gVm->GetEnv(reinterpret_cast<void**>(&workerEnv), JNI_VERSION_1_6), JNI_OK);
    });
    // Joining first matters twice: the answer is in the inbox before it is read, and the detach at
    // thread exit has run before isAlive is asked.
    worker.join();
    auto answers = inbox.TakeAll();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "callYSVal");
    EXPECT_FALSE(answers[0].payload.empty());

    // The Java thread that stood for the native one is gone: the bridge detached it.
    jclass probe = env->FindClass("org/siren/host/ProbeActivity");
    jobject caller = env->GetStaticObjectField(probe, env->GetStaticFieldID(probe, "lastCaller", "Ljava/lang/Thread;"));
    ASSERT_NE(caller, nullptr);
    jclass thread = env->FindClass("java/lang/Thread");
    jboolean alive = env->CallBooleanMethod(caller, env->GetMethodID(thread, "isAlive", "()Z"));
    EXPECT_FALSE(alive);
    env->DeleteLocalRef(thread);
    env->DeleteLocalRef(caller);
    env->DeleteLocalRef(probe);
}

TEST_F(JniHostActivityTest, FailuresRaiseAndLeaveNoPendingException) {
    StartActivity("org/siren/host/ProbeActivity");
    struct Case {
        const char* name;
        const char* method;
    };
    for (const Case& c : {Case{"unknown method", "ADShowMoreExcitingX"}, Case{"the host throws", "ADShowQuit"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(host.Call(c.method, "x"), engine::HostCallError);
        // With a Java exception pending, most JNI calls are not allowed, so the bridge has to
        // clear it before throwing its C++ error.
        EXPECT_FALSE(env->ExceptionCheck());
    }
    SetCurrentActivity(nullptr);
    EXPECT_THROW(host.Call("onChannelInfo", ""), engine::HostCallError);
    EXPECT_FALSE(env->ExceptionCheck());
    // The bridge still works after each failure.
    SetCurrentActivity(current);
    host.Call("onChannelInfo", "");
    EXPECT_EQ(inbox.TakeAll().size(), 1u);
}

TEST_F(JniHostActivityTest, BindingToAClassWithoutTheBridgeFailsAndKeepsTheBinding) {
    engine::JniHostSettings noClass;
    noClass.playerClass = "org/siren/engine/NoSuchPlayer";
    engine::JniHostSettings desktopField;
    // JNI matches a field's type signature exactly, so even a supertype of the declared type does
    // not find it.
    desktopField.activitySignature = "Ljava/lang/Object;";  // the field is an android.app.Activity
    for (const auto& settings : {noClass, desktopField}) {
        EXPECT_THROW(engine::BindJni(gVm, env, settings), engine::HostCallError);
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // An answer here shows that neither failed attempt replaced the binding made when the library
    // was loaded.
    host.Call("onAbPath", "");
    EXPECT_EQ(inbox.TakeAll(), (Messages{{"callAbPath", "[]"}}));
}

TEST(Utf8ToUtf16, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // In these cases each bad byte gives its own U+FFFD: C0 AF becomes two, ED A0 80 three, and
    // the unfinished E2 82 two. The last case carries its length so that the zero inside does not
    // end the string.
    for (const Case& c : {Case{"a\xC3\xA9", u"a\u00E9"}, Case{"\xF0\x9F\x9A\x91", u"\U0001F691"},
                          Case{"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong slash
                          Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
                          Case{"x\xE2\x82", u"x\uFFFD\uFFFD"},          // cut short
                          Case{std::string("a\0b", 3), std::u16string(u"a\0b", 3)}}) {
        EXPECT_EQ(engine::Utf8ToUtf16(c.in), c.out) << c.in;
        // The round trip starts from the expected output because invalid input cannot be restored;
        // U+FFFD itself encodes to EF BF BD and decodes back unchanged.
        EXPECT_EQ(engine::Utf8ToUtf16(ToUtf8(c.out)), c.out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest takes ownership of the environment, so it is not deleted here. It must be added
    // before RUN_ALL_TESTS, which runs its SetUp ahead of the tests.
    testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
