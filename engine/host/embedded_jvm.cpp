#include "engine/host/embedded_jvm.h"

#include "engine/host/host_call_error.h"

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace hc {
namespace {

using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);

struct JvmState {
    std::mutex mStartMutex; // held through Start, so two threads cannot both create a VM
    JavaVM* mVm = nullptr;
    bool mFailed = false; // a VM that failed to start cannot be started again in this process
    std::vector<std::string> mClassPath;
    std::vector<std::string> mOptions;

    std::mutex mOutputMutex;
    std::function<void(std::string_view)> mOutput;
    std::string mPartialLine; // output arrives in pieces; lines are handed on whole
};

// Never destroyed: Java threads may still print while static objects are torn down at exit.
JvmState& State() {
    static JvmState* state = new JvmState();
    return *state;
}

// The VM library: JAVA_HOME's when it has one, else the one the build was configured with.
std::vector<std::string> LibraryCandidates() {
    std::vector<std::string> candidates;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home)
        candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
    candidates.push_back(HC_LIBJVM_PATH);
    return candidates;
}

extern "C" jint JNICALL ForwardVmOutput(FILE* stream, const char* format, va_list args) {
    char buffer[2048];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length < 0)
        return length;
    JvmState& state = State();
    std::string text(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
    std::lock_guard lock(state.mOutputMutex);
    if (!state.mOutput)
        return std::fputs(text.c_str(), stream) < 0 ? -1 : length;
    state.mPartialLine += text;
    for (size_t end; (end = state.mPartialLine.find('\n')) != std::string::npos;) {
        state.mOutput(std::string_view(state.mPartialLine).substr(0, end));
        state.mPartialLine.erase(0, end + 1);
    }
    return length;
}

std::string JoinClassPath(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty())
            joined += ':';
        joined += part;
    }
    return joined;
}

} // namespace

JavaVM* EmbeddedJvm::Start(const EmbeddedJvmOptions& options) {
    JvmState& state = State();
    std::lock_guard lock(state.mStartMutex);
    if (state.mFailed)
        throw HostCallError("the Java VM failed to start earlier in this process");
    if (state.mVm) {
        if (state.mClassPath != options.mClassPath || state.mOptions != options.mOptions)
            throw HostCallError("a Java VM with another class path or options already runs in this process");
        return state.mVm;
    }

    // The handle is kept: the VM's code stays mapped for the rest of the process.
    void* handle = nullptr;
    std::string library;
    std::string failures;
    for (const std::string& candidate : LibraryCandidates()) {
        library = candidate;
        if ((handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL)))
            break;
        failures += failures.empty() ? "" : "; ";
        failures += dlerror();
    }
    if (!handle)
        throw HostCallError("cannot load the Java VM library: " + failures);
    auto create = reinterpret_cast<CreateJavaVmFn>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create)
        throw HostCallError(library + " has no JNI_CreateJavaVM");

    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + JoinClassPath(options.mClassPath));
    texts.push_back("-Xrs");
    texts.insert(texts.end(), options.mOptions.begin(), options.mOptions.end());
    std::vector<JavaVMOption> vmOptions;
    for (std::string& text : texts)
        vmOptions.push_back({text.data(), nullptr});
    std::string hookName = "vfprintf";
    vmOptions.push_back({hookName.data(), reinterpret_cast<void*>(&ForwardVmOutput)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    {
        std::lock_guard outputLock(state.mOutputMutex);
        state.mOutput = options.mOutput;
    }
    JavaVM* vm = nullptr;
    void* env = nullptr;
    const jint result = create(&vm, &env, &args);
    if (result != JNI_OK || !vm) {
        state.mFailed = true;
        throw HostCallError("the Java VM did not start (JNI error " + std::to_string(result) + ")");
    }
    state.mVm = vm;
    state.mClassPath = options.mClassPath;
    state.mOptions = options.mOptions;
    return vm;
}

JavaVM* EmbeddedJvm::Get() {
    JvmState& state = State();
    std::lock_guard lock(state.mStartMutex);
    return state.mVm;
}

} // namespace hc
