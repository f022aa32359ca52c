#pragma once
// Runs a shell command the way a user would (no input), keeping its exit code and what it wrote.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/engine/storage/TempDir.h"

namespace testutil {

struct Outcome {
    int code = -1;  // -1: it did not exit by itself
    std::string out, err;
};

// Its output goes through files in dir (stdout.txt, stderr.txt), replaced each run.
inline Outcome RunCommand(const TempDir& dir, const std::string& command) {
    const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    const int status = std::system((command + " >" + out + " 2>" + err + " </dev/null").c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

}  // namespace testutil
