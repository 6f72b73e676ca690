#pragma once

#include "engine/host/host_backend.h"

#include <jni.h>

#include <map>
#include <string>
#include <string_view>
#include <thread>

namespace hc {

/// The host activity in a Java VM, reached over JNI.
///
/// The engine's Java player class (org.harborcity.GamePlayer, shipped as the game's jar) holds the activity
/// in its static field `currentActivity` and the native `sendMessage(objectName, operation, argument)` by
/// which the activity answers, and the native `quit()` by which it ends the game. An outbound call reads
/// `currentActivity`, finds the method by name and signature "()V" or "(Ljava/lang/String;)V" among its public methods,
/// calls it, and turns a Java exception into HostCallError after clearing it; every local reference is released, also
/// on failure. Inbound messages may come from any Java thread: their three strings are copied and handed to the message
/// sink, nothing else.
///
/// Construct, call and destroy on the engine's main thread: the player class, the activity's class and the
/// method IDs are cached there as global references, since FindClass on other threads may not see the
/// game's classes (on Android it only sees the system's).
class JniHostBackend : public HostBackend {
public:
    /// JNI name of the engine's Java player class.
    static constexpr std::string_view kPlayerClassName = "org/harborcity/GamePlayer";

    /// Looks up the player class (JNI name, slashes or dots) and registers its native sendMessage. The
    /// calling thread is attached to the VM when it is not yet. Throws HostCallError when the class or its
    /// field is missing.
    explicit JniHostBackend(JavaVM* vm, std::string_view playerClass = kPlayerClassName);
    /// Stops the message sink and drops the cached references; the VM and the activity live on.
    ~JniHostBackend() override;
    JniHostBackend(const JniHostBackend&) = delete;
    JniHostBackend& operator=(const JniHostBackend&) = delete;

    /// Creates an object of the named class (dots or slashes) with its no-argument constructor and stores
    /// it in `currentActivity`: the desktop stand-in for the activity that starts the game on a phone.
    /// Throws HostCallError when the class or constructor is missing or the constructor throws.
    void InstallActivity(std::string_view activityClass);

    void Call(const HostCall& call) override;
    /// Inbound messages of every player class share one sink per process (sendMessage is static); the last
    /// backend to set one receives them.
    void SetMessageSink(HostMessageSink sink) override;
    /// True once after the host called GamePlayer.quit() (from any thread).
    bool TakeQuitRequest() override;

private:
    struct MethodKey {
        std::string mName;
        bool mTakesText = false;
        auto operator<=>(const MethodKey&) const = default;
    };

    /// The method of the current activity's class, or null when it has none; caches the answer.
    jmethodID FindMethod(JNIEnv* env, jclass activityClass, std::string_view name, bool takesText);
    void ReleaseCachedMethods(JNIEnv* env);

    JavaVM* mVm = nullptr;
    std::thread::id mMainThread;
    jclass mPlayerClass = nullptr;       // global reference
    jfieldID mActivityField = nullptr;   // GamePlayer.currentActivity
    jclass mNoSuchMethodError = nullptr; // global reference; such failures are cached as "missing"
    jclass mThrowable = nullptr;         // global reference
    jmethodID mThrowableToString = nullptr;
    jclass mReflectedMethod = nullptr; // global reference: java.lang.reflect.Method
    jmethodID mGetModifiers = nullptr;
    jclass mMethodClass = nullptr;           // global reference: the class mMethods belong to
    std::map<MethodKey, jmethodID> mMethods; // null: the class has no such method
};

} // namespace hc
