#pragma once

#include "game/ads/channel_obj.h"

#include <functional>
#include <string_view>

namespace hc::game {

/// Result callback of a rewarded-video command: true when the host reports success, false on failure.
using ResultCallback = std::function<void(bool)>;
/// Callback waiting for the host's next channel message.
using ChannelCallback = std::function<void(const ChannelObj&)>;

/// Sends a named host command (usually a ClientIde name) with one text parameter, optionally arming a result
/// callback on the ClientIdeMessage or queuing a channel callback there. Nothing here is caught: a missing
/// ClientIdeMessage or a failed host call (hc::HostCallError) reaches the caller.
class ClientIdeSystem {
public:
    /// Sends name with the empty parameter.
    static void Control(std::string_view name);
    /// Sends name with parameter.
    static void Control(std::string_view name, std::string_view parameter);
    /// Keeps a text literal from being taken for the test flag.
    static void Control(std::string_view name, const char* parameter) { Control(name, std::string_view(parameter)); }
    /// Sends name with parameter; for "ADShowVideo" and "TestADShowVideo" the callback becomes the armed result
    /// callback (an empty one disarms it), for other names it is dropped.
    static void Control(std::string_view name, std::string_view parameter, ResultCallback callback);
    /// Sends "Test" + name when test is set, else name, with the empty parameter.
    static void Control(std::string_view name, bool test);
    /// Sends "Test" + name when test is set, else name, with parameter.
    static void Control(std::string_view name, std::string_view parameter, bool test);
    /// Test prefix as above, then the result callback as in Control(name, parameter, callback).
    static void Control(std::string_view name, std::string_view parameter, bool test, ResultCallback callback);
    /// Sends name with the empty parameter and queues callback for the next channel message.
    static void Control(std::string_view name, ChannelCallback callback);
    /// Sends name with parameter and queues callback for the next channel message.
    static void Control(std::string_view name, std::string_view parameter, ChannelCallback callback);
};

} // namespace hc::game
