#include "engine/core/engine_fixture.h"
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hc::test {
namespace {

// A real restart: a child process writes and exits without any clean-up, the parent reads afterwards.
TEST(SettingsRestart, ValuesWrittenByOneProcessAreReadByTheNext) {
    TempDir data;
    const auto file = data.mPath / "settings.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store(file);
        store.SetInt("Cash", 40);
        store.SetFloat("Volume", 0.25f);
        store.SetString("Agree to the privacy policy", "Agreed");
        _exit(0); // no destructors: each write must already be committed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    SettingsStore store(file);
    EXPECT_EQ(store.GetInt("Cash", 10), 40);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume", 1.0f), 0.25f);
    EXPECT_EQ(store.GetString("Agree to the privacy policy"), "Agreed");
}

} // namespace
} // namespace hc::test
