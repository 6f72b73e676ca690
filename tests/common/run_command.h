#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace hc::test {

/// What a program run from a test printed and how it ended.
struct RunResult {
    /// Exit code, or -1 when the program did not exit normally.
    int mExitCode = -1;
    /// Standard output and standard error, interleaved.
    std::string mOutput;
};

/// Runs a shell command line and collects its output (standard error included).
inline RunResult RunCommand(const std::string& command) {
    RunResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        result.mOutput += buffer.data();
    const int status = pclose(pipe);
    result.mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace hc::test
