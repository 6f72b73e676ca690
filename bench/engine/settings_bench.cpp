#include "engine/settings/settings_store.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace hc {
namespace {

/// A store on a real file in a fresh temporary folder, so the numbers include the disk sync a player pays.
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hc-settings-bench-XXXXXX").string();
        mFolder = mkdtemp(pattern.data());
        mStore.emplace(mFolder / "settings.db");
    }
    ~TempStore() {
        mStore.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    SettingsStore& Store() { return *mStore; }

private:
    std::filesystem::path mFolder;
    std::optional<SettingsStore> mStore;
};

void SettingsSetInt(benchmark::State& state) {
    TempStore temp;
    int value = 0;
    for (auto _ : state)
        temp.Store().SetInt("volume", ++value);
}
BENCHMARK(SettingsSetInt);

void SettingsGetInt(benchmark::State& state) {
    TempStore temp;
    temp.Store().SetInt("volume", 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(temp.Store().GetInt("volume"));
}
BENCHMARK(SettingsGetInt);

} // namespace
} // namespace hc
