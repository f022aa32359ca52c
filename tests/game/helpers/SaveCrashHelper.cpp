// Saves in a tight loop into the store file named by its argument, each save derived from the
// next number after the one already stored, until it is killed. Prints "ready" once the store
// is open. Gives up by itself after a while, or when its parent is gone.
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "tests/game/helpers/SaveRig.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_crash_helper STORE_FILE\n");
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const pid_t parent = ::getppid();

    SaveRig rig(eng::PreferenceStore::Open(argv[1]));
    if (!rig.prefs->IsPersistent()) return 3;
    int32_t n = rig.prefs->GetInt("Coins", 0);

    std::printf("ready\n");
    std::fflush(stdout);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until && ::getppid() == parent) {
        rig.FillFrom(++n);
        rig.save->Save(true, false, true);
    }
    return 0;
}
