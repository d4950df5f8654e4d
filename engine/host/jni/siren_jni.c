#include "engine/host/jni/siren_jni.h"

#include <pthread.h>
#include <stdlib.h>

static JavaVM* bound_vm;
static jclass player_class;
static jfieldID activity_field;
static const siren_jni_receiver* _Atomic receiver;
static pthread_key_t attached_key;
static pthread_once_t attached_key_once = PTHREAD_ONCE_INIT;

/* Runs when a thread we attached ends, with the VM as its value. */
static void detach_thread(void* vm) {
    JavaVM* java_vm = (JavaVM*)vm;
    (*java_vm)->DetachCurrentThread(java_vm);
}

static void make_attached_key(void) { pthread_key_create(&attached_key, detach_thread); }

size_t siren_jni_utf16_to_utf8(const jchar* text, size_t length, char* out) {
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned long c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; /* half a pair is no character */
        }
        if (c < 0x80) {
            out[n++] = (char)c;
        } else if (c < 0x800) {
            out[n++] = (char)(0xC0 | (c >> 6));
            out[n++] = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out[n++] = (char)(0xE0 | (c >> 12));
            out[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (c & 0x3F));
        } else {
            out[n++] = (char)(0xF0 | (c >> 18));
            out[n++] = (char)(0x80 | ((c >> 12) & 0x3F));
            out[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (c & 0x3F));
        }
    }
    return n;
}

/* A Java string as UTF-8 in a buffer of its own (free it); NULL for a null string or no memory.
 * GetStringChars, not GetStringUTFChars: the latter hands out modified UTF-8, where an emoji is
 * two encoded surrogate halves that no UTF-8 reader takes. */
static char* utf8_of(JNIEnv* env, jstring text, size_t* length) {
    *length = 0;
    if (!text) return NULL;
    jsize units = (*env)->GetStringLength(env, text);
    const jchar* chars = (*env)->GetStringChars(env, text, NULL);
    if (!chars) return NULL;
    char* out = (char*)malloc((size_t)units * 3 + 1);
    if (out) {
        *length = siren_jni_utf16_to_utf8(chars, (size_t)units, out);
        out[*length] = '\0';
    }
    (*env)->ReleaseStringChars(env, text, chars);
    return out;
}

/* GamePlayer.sendToGame(String message, String payload): the host's one way to answer. */
static void JNICALL send_to_game(JNIEnv* env, jclass clazz, jstring message, jstring payload) {
    (void)clazz;
    size_t message_length = 0, payload_length = 0;
    char* message_text = utf8_of(env, message, &message_length);
    char* payload_text = utf8_of(env, payload, &payload_length);
    const siren_jni_receiver* target = receiver;
    /* A null payload is sent as the empty text: the game's messages always carry one. */
    if (message_text && target && target->receive)
        target->receive(target->context, message_text, message_length, payload_text ? payload_text : "",
                        payload_text ? payload_length : 0);
    free(message_text);
    free(payload_text);
}

static int fail(JNIEnv* env) {
    if ((*env)->ExceptionCheck(env)) (*env)->ExceptionClear(env);
    return -1;
}

int siren_jni_bind(JavaVM* vm, JNIEnv* env, const char* player, const char* field, const char* signature) {
    pthread_once(&attached_key_once, make_attached_key);
    jclass local = (*env)->FindClass(env, player);
    if (!local) return fail(env);
    jfieldID found_field = (*env)->GetStaticFieldID(env, local, field, signature);
    if (!found_field) {
        (*env)->DeleteLocalRef(env, local);
        return fail(env);
    }
    static const JNINativeMethod methods[] = {
        {"sendToGame", "(Ljava/lang/String;Ljava/lang/String;)V", (void*)send_to_game},
    };
    if ((*env)->RegisterNatives(env, local, methods, 1) != JNI_OK) {
        (*env)->DeleteLocalRef(env, local);
        return fail(env);
    }
    jclass global = (jclass)(*env)->NewGlobalRef(env, local);
    (*env)->DeleteLocalRef(env, local);
    if (!global) return fail(env);
    if (player_class) (*env)->DeleteGlobalRef(env, player_class);
    player_class = global;
    activity_field = found_field;
    bound_vm = vm;
    return 0;
}

void siren_jni_set_receiver(const siren_jni_receiver* target) { receiver = target; }

JNIEnv* siren_jni_env(void) {
    JavaVM* vm = bound_vm;
    if (!vm) return NULL;
    JNIEnv* env = NULL;
    jint state = (*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return NULL;
    /* Android declares the first argument JNIEnv**, the JDK void**; a void* converts to either. */
    if ((*vm)->AttachCurrentThread(vm, (void*)&env, NULL) != JNI_OK) return NULL;
    pthread_setspecific(attached_key, vm);
    return env;
}

JavaVM* siren_jni_vm(void) { return bound_vm; }
jclass siren_jni_player_class(void) { return player_class; }
jfieldID siren_jni_activity_field(void) { return activity_field; }

/* The host package loads this library (the game's, or the bridge alone) before its activity
 * starts; the loading thread sees the app's classes, so everything is looked up here. */
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    JNIEnv* env = NULL;
    if ((*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    if (siren_jni_bind(vm, env, SIREN_JNI_PLAYER_CLASS, SIREN_JNI_ACTIVITY_FIELD, SIREN_JNI_ACTIVITY_SIGNATURE) != 0)
        return JNI_ERR;
    return JNI_VERSION_1_6;
}
