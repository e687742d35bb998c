// Small helpers for the unit tests of the run-control modules: temporary
// directories, files, a fresh workspace per test and standard input from a text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/records.h"
#include "file_text.h"
#include "temp_dir.h"

namespace control_test {

using TempDir = velk_test::TempDir;

using velk_test::ReadFile;
using velk_test::WriteFile;

// A new zero-filled workspace in WS. The earlier ones stay reachable, as the
// records of a run do, so that the leak checker does not count them.
inline Workspace *FreshWorkspace() {
    // Never destroyed, so the list outlives the leak check at exit.
    static auto *earlier = new std::vector<Workspace *>;
    if (WS != nullptr) earlier->push_back(WS);
    return CreateWorkspace();
}

// Standard input reads the given text from here on.
inline void StdinFrom(const std::string &text) {
    const std::string path = testing::TempDir() + "velk_stdin_" + std::to_string(getpid()) + ".txt";
    WriteFile(path, text);
    if (std::freopen(path.c_str(), "r", stdin) == nullptr) std::abort();
}

// Runs in the given directory for the life of the object.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::filesystem::path &dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedChdir() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

}  // namespace control_test
