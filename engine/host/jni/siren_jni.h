/* The C core of the bridge between the game and its Java host, shared by the game's native
 * library and the bridge-only library of the host package. It caches what native threads cannot
 * look up (on Android FindClass on a thread attached from native code sees only system classes),
 * gives every thread its JNIEnv (attached once, detached when the thread ends), and turns the
 * host's answers, which arrive through the one native method GamePlayer.sendToGame(String,
 * String), into UTF-8 for whoever receives them. */
#ifndef SIREN_JNI_H
#define SIREN_JNI_H

#include <jni.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SIREN_JNI_PLAYER_CLASS "org/siren/engine/GamePlayer"
#define SIREN_JNI_ACTIVITY_FIELD "currentActivity"
#define SIREN_JNI_ACTIVITY_SIGNATURE "Landroid/app/Activity;"

/* Where answers go. Both texts are UTF-8 (Java's UTF-16 converted, lone surrogates as U+FFFD),
 * with their lengths; called on the thread the host answered on. */
typedef struct siren_jni_receiver {
    void (*receive)(void* context, const char* message, size_t message_length, const char* payload,
                    size_t payload_length);
    void* context;
} siren_jni_receiver;

/* Caches the player class and its current-activity field as global references and registers the
 * answer method on the class. Call it on a thread that sees the app's classes (JNI_OnLoad's).
 * Returns 0, or -1 with the Java exception cleared when the class, field or method is missing. */
int siren_jni_bind(JavaVM* vm, JNIEnv* env, const char* player_class, const char* activity_field,
                   const char* activity_signature);

/* The receiver stays in use until replaced; NULL drops answers (none will be waited for). */
void siren_jni_set_receiver(const siren_jni_receiver* receiver);

/* The calling thread's JNIEnv; a thread the VM does not know is attached once and detached when
 * it ends. NULL without a bound VM or when attaching fails. */
JNIEnv* siren_jni_env(void);

/* What siren_jni_bind cached: NULL until then. */
JavaVM* siren_jni_vm(void);
jclass siren_jni_player_class(void);
jfieldID siren_jni_activity_field(void);

/* UTF-16 to UTF-8 into out (room for 3 bytes per unit is always enough); returns the length. */
size_t siren_jni_utf16_to_utf8(const jchar* text, size_t length, char* out);

#ifdef __cplusplus
}
#endif

#endif
