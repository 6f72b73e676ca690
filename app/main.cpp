#include "app_options.h"
#include "engine/log/log.h"
#include "headless_runner.h"
#include "window_runner.h"

int main(int argc, char** argv) {
    hc::app::AppOptions options;
    if (auto exitCode = hc::app::ParseOptions(argc, argv, options))
        return *exitCode;

    hc::LogLevel level = hc::LogLevel::Info;
    hc::ParseLogLevel(options.mLogLevel, level);
    hc::Log::SetLevel(level);

    return options.mHeadless ? hc::app::RunHeadless(options) : hc::app::RunWindowed(options);
}
