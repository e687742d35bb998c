#include "base/input_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_text.h"
#include "temp_dir.h"

namespace {

using velk_test::TempDir;
using velk_test::WriteFile;
namespace fs = std::filesystem;

// A regular file and a link to one are read; anything else is refused at
// once, a FIFO without a writer included (the open would otherwise block).
TEST(OpenInputFile, ReadsRegularFilesOnlyAndNeverWaits) {
    TempDir dir;
    const std::string plain = dir.Path("plain.dat");
    WriteFile(plain, "0 1\n");
    const std::string link = dir.Path("link.dat");
    fs::create_symlink(plain, link);
    const std::string fifo = dir.Path("fifo.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    for (const std::string &path : {plain, link}) {
        FILE *file = OpenInputFile(path.c_str(), "r");
        ASSERT_NE(file, nullptr) << path;
        char text[8] = {};
        EXPECT_NE(std::fgets(text, sizeof text, file), nullptr);
        EXPECT_STREQ(text, "0 1\n");
        std::fclose(file);
    }
    const struct {
        std::string path;
        int error;
    } refused[] = {{fifo, EINVAL}, {dir.Path(), EISDIR}, {"/dev/null", EINVAL}, {dir.Path("missing"), ENOENT}};
    for (const auto &c : refused) {
        errno = 0;
        EXPECT_EQ(OpenInputFile(c.path.c_str(), "rb"), nullptr) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

}  // namespace
