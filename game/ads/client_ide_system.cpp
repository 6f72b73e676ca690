#include "game/ads/client_ide_system.h"

#include "engine/log/log.h"
#include "game/ads/advertising_system.h"
#include "game/ads/client_ide.h"
#include "game/ads/client_ide_message.h"

#include <stdexcept>
#include <string>

namespace hc::game {

namespace {

std::string WithTestPrefix(std::string_view name, bool test) {
    return test ? "Test" + std::string(name) : std::string(name);
}

void LogCommand(std::string_view colour, std::string_view name, std::string_view parameter) {
    Log::Info("<color=" + std::string(colour) + "> ============== Cell: " + std::string(name) +
              " , parame: " + std::string(parameter) + " ============ </color>");
}

MyAd::ClientIdeMessage& Receiver() {
    MyAd::ClientIdeMessage* receiver = MyAd::ClientIdeMessage::Instance();
    if (!receiver)
        throw std::runtime_error("no ClientIdeMessage in the loaded scenes");
    return *receiver;
}

void Send(std::string_view name, std::string_view parameter, const ResultCallback* callback) {
    LogCommand("#005aff", name, parameter);
    if (callback && (name == ClientIde::Video || name == ClientIde::TestVideo))
        Receiver().Action = *callback;
    CallHost(name, parameter);
}

} // namespace

void ClientIdeSystem::Control(std::string_view name) { Send(name, {}, nullptr); }

void ClientIdeSystem::Control(std::string_view name, std::string_view parameter) { Send(name, parameter, nullptr); }

void ClientIdeSystem::Control(std::string_view name, std::string_view parameter, ResultCallback callback) {
    Send(name, parameter, &callback);
}

void ClientIdeSystem::Control(std::string_view name, bool test) { Send(WithTestPrefix(name, test), {}, nullptr); }

void ClientIdeSystem::Control(std::string_view name, std::string_view parameter, bool test) {
    Send(WithTestPrefix(name, test), parameter, nullptr);
}

void ClientIdeSystem::Control(std::string_view name, std::string_view parameter, bool test, ResultCallback callback) {
    Send(WithTestPrefix(name, test), parameter, &callback);
}

void ClientIdeSystem::Control(std::string_view name, ChannelCallback callback) {
    Control(name, {}, std::move(callback));
}

void ClientIdeSystem::Control(std::string_view name, std::string_view parameter, ChannelCallback callback) {
    LogCommand("#fbff00", name, parameter);
    Receiver().ActionCh.push_back(std::move(callback));
    CallHost(name, parameter);
}

} // namespace hc::game
