#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hc {

/// The argument list of an outbound host call. The host finds its method by name and argument list, so
/// "ADShowNative" without argument and "ADShowNative" with a text are two different methods.
enum class HostArgument {
    None,    ///< no argument (Java signature "()V")
    Text,    ///< one text (Java signature "(Ljava/lang/String;)V")
    NullText ///< the one-text method, called with an absent (null) text
};

/// One outbound call: a host method and what it is called with.
struct HostCall {
    /// Name of the host method.
    std::string_view mMethod;
    /// Which argument list the method takes.
    HostArgument mArgument = HostArgument::None;
    /// The text, read only when mArgument is Text (UTF-8).
    std::string_view mText;
};

/// Receives the host's messages: scene object name, operation name, one text (all UTF-8). Backends may call
/// it from any thread.
using HostMessageSink = std::function<void(std::string object, std::string operation, std::string argument)>;

/// Where outbound host calls go and inbound messages come from: a Java activity over JNI, or an in-process
/// host. The host bridge owns one and is its only caller; every member is called on the main thread.
class HostBackend {
public:
    virtual ~HostBackend() = default;

    /// Calls a host method and returns when it has returned. Throws HostCallError when there is no host
    /// activity, the activity has no method of that name and argument list, or the method failed.
    virtual void Call(const HostCall& call) = 0;

    /// Sets where the host's messages go; an empty sink drops them. The bridge sets its sink when it takes
    /// the backend and an empty one when it lets it go: once this returns, no message reaches the previous
    /// sink, even from another thread.
    virtual void SetMessageSink(HostMessageSink sink) = 0;

    /// Runs at the start of every engine tick with the engine's unscaled time in seconds, before messages
    /// are delivered. In-process hosts send their timed answers from here; they reach scene objects only
    /// through the sink.
    virtual void OnTick(double unscaledTime) { (void)unscaledTime; }

    /// True once after the host asked the game to end (a phone's host finishes the activity after its quit
    /// dialog); the bridge polls it at the start of every tick and passes it on as the engine's quit request.
    virtual bool TakeQuitRequest() { return false; }
};

} // namespace hc
