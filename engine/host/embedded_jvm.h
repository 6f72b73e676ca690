#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

/// How the process's Java VM is started.
struct EmbeddedJvmOptions {
    /// Jar files and class folders of the VM's class path, in search order.
    std::vector<std::string> mClassPath;
    /// Further VM options, e.g. "-Xcheck:jni".
    std::vector<std::string> mOptions;
    /// Receives the VM's own diagnostic output (check warnings, crash notes) line by line; empty: standard
    /// error. May be called from any Java thread.
    std::function<void(std::string_view line)> mOutput;
};

/// The Java VM embedded in this process, for desktop runs and tests with a Java host.
///
/// JNI allows one VM per process and a destroyed VM cannot be created again, so the VM is started once and
/// lives until the process ends; Start on a running VM returns it. The library is loaded when the VM is
/// started, so a game run without a Java host needs no Java installation: $JAVA_HOME/lib/server/libjvm.so
/// when JAVA_HOME is set and has one, else the one the build was configured with.
///
/// The thread that starts the VM is attached to it; make that the engine's main thread. The VM is started
/// with -Xrs, so the game keeps its own handlers for interrupt and termination signals.
class EmbeddedJvm {
public:
    /// Starts the VM, or returns the running one when it was started with the same class path and options.
    /// Throws HostCallError when the library or VM cannot be started, or a VM with other settings runs.
    static JavaVM* Start(const EmbeddedJvmOptions& options);
    /// The running VM, or null before Start.
    static JavaVM* Get();
};

} // namespace hc
