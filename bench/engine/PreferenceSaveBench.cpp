// A full local save: 20 keys (integers and texts, as the game's progress save writes them)
// in one batch, on a file store in the temporary folder and, for the CPU part alone, in memory.
// Beside it, what a back-end write costs on the same file for being kept until answered: one
// queue entry added and, when the answer comes, removed (two commits).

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

void BM_QueuedWriteKeptAndSettled_File(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / eng::Cat("catwalk-bench-q-", static_cast<int64_t>(::getpid()));
    std::filesystem::create_directories(dir);
    {
        auto store = eng::PreferenceStore::Open((dir / "preferences.db").string());
        Save20(*store, 0);
        const std::string entry =
            R"({"Amount":26,"Kind":"AddUserVirtualCurrency","OperationId":"0123456789abcdef0123456789abcdef",)"
            R"("Player":"A1B2C3D4E5F60718","VirtualCurrency":"CZ"})";
        for (auto _ : state) {
            const int64_t id = store->AddQueued(entry);
            if (id == 0 || !store->RemoveQueued(id)) {
                state.SkipWithError("queue write failed");
                break;
            }
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QueuedWriteKeptAndSettled_File)->Unit(benchmark::kMicrosecond);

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
