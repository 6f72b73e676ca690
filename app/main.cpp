#include "app_options.h"
#include "engine/log/log.h"
#include "headless_runner.h"

#include <cstdio>

int main(int argc, char** argv) {
    hc::app::AppOptions options;
    if (auto exitCode = hc::app::ParseOptions(argc, argv, options))
        return *exitCode;

    hc::LogLevel level = hc::LogLevel::Info;
    hc::ParseLogLevel(options.mLogLevel, level);
    hc::Log::SetLevel(level);

    if (!options.mHeadless) {
        // The windowed front end is a separate piece of the build; until it is present, say so plainly.
        std::fprintf(stderr, "harborcity: this build has no window front end yet; running headless\n");
    }
    return hc::app::RunHeadless(options);
}
