#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "control/startup.h"
#include "temp_dir.h"

namespace {

// The post-processor scripts append to the log (">>& VELKrate.log") while the
// run holds it open; the run's later lines must come behind theirs, not over them.
TEST(OpenLogFile, EmptiesAnOldLogAndThenOnlyAppends) {
    velk_test::TempDir dir;
    const std::string path = dir.Write("VELKrate.log", "an old run's log, longer than what follows\n");
    FILE *log = OpenLogFile(path.c_str());
    ASSERT_NE(log, nullptr);
    std::fputs("before the script\n", log);
    std::fflush(log);
    const int script = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(script, 0);
    const std::string scriptOutput = "post-processor output\n";
    ASSERT_EQ(write(script, scriptOutput.data(), scriptOutput.size()), static_cast<ssize_t>(scriptOutput.size()));
    close(script);
    std::fputs("after the script\n", log);
    std::fclose(log);
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "before the script\npost-processor output\nafter the script\n");
}

TEST(OpenLogFile, AFileThatCannotBeCreatedGivesNull) {
    velk_test::TempDir dir;
    EXPECT_EQ(OpenLogFile(dir.Path("missing/VELKrate.log").c_str()), nullptr);
}

}  // namespace
