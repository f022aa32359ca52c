// catwalk: the game. Desktop window when a display exists, otherwise headless.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/platform/DataDirectory.h"
#include "engine/scene/Scene.h"


int main(int argc, char** argv) {
    AppOptions opt;
    if (auto code = ParseOptions(argc, argv, opt)) return *code;

    auto preparedDir = eng::PrepareDataDirectory(opt.dataDir);
    if (!preparedDir) {
        std::fprintf(stderr, "catwalk: cannot create the data directory %s\n",
                     eng::ResolveDataDirectory(opt.dataDir).c_str());
        return 1;
    }
    const std::string dataDir = preparedDir->string();
    auto fileSink = std::make_shared<eng::FileLogSink>(dataDir + "/catwalk.log");
    if (!fileSink->IsOpen()) std::fprintf(stderr, "catwalk: cannot write %s/catwalk.log\n", dataDir.c_str());
    eng::Log::AddSink(fileSink);
    eng::Log::AddSink(std::make_shared<eng::StreamLogSink>(stderr, eng::LogLevel::Error));

    uint64_t seed = opt.seedGiven ? opt.seed
                                  : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::Random::SeedShared(seed);
    eng::Log::Info(eng::Cat("catwalk starting, data directory ", dataDir, ", seed ", seed));

    eng::Scene scene;
    scene.time().fixedDeltaTime = 1.0f / 60.0f;
    int64_t frames = opt.frames >= 0 ? opt.frames : 600;
    for (int64_t i = 0; i < frames; ++i) scene.Step();
    eng::Log::Info(eng::Cat("catwalk stopping after ", frames, " frames"));
    return 0;
}
