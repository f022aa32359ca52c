// A full local save: 20 keys (integers and texts, as the game's progress save writes them)
// in one batch, on a file store in the temporary folder and, for the CPU part alone, in memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Text.h"
#include "engine/storage/PreferenceStore.h"

namespace {

bool Save20(eng::PreferenceStore& store, int round) {
    eng::PreferenceStore::Batch batch(store);
    store.SetString("LastSaved", "12/22/2024 10:15:00 PM");
    for (int i = 0; i < 11; ++i) store.SetInt(eng::Cat("Int", i), round + i);
    for (int i = 0; i < 8; ++i) store.SetString(eng::Cat("Text", i), eng::Cat("value ", round, " of ", i));
    return batch.Commit();
}

void BM_PreferenceSave20Keys_File(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / eng::Cat("catwalk-bench-", static_cast<int64_t>(::getpid()));
    std::filesystem::create_directories(dir);
    {
        auto store = eng::PreferenceStore::Open((dir / "preferences.db").string());
        int round = 0;
        for (auto _ : state)
            if (!Save20(*store, ++round)) {
                state.SkipWithError("save failed");
                break;
            }
    }
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_PreferenceSave20Keys_File)->Unit(benchmark::kMicrosecond);

void BM_PreferenceSave20Keys_Memory(benchmark::State& state) {
    auto store = eng::PreferenceStore::OpenInMemory();
    int round = 0;
    for (auto _ : state)
        if (!Save20(*store, ++round)) {
            state.SkipWithError("save failed");
            break;
        }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_PreferenceSave20Keys_Memory)->Unit(benchmark::kMicrosecond);

}  // namespace
