#include "base/input_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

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

std::string ReadAll(FILE *file) {
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

// A pipe is read once from front to back: an anonymous one through its
// /dev/fd name (as a shell's <(...) gives it) and a named FIFO whose writer
// comes only after the open began; each gives the whole text, longer than a
// pipe holds at once. What OpenInputFile refuses besides stays refused.
TEST(OpenInputFileOrPipe, ReadsPipesAndFifosWholeAndStillRefusesTheRest) {
    TempDir dir;
    std::string text;
    for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i) + "\n";
    const auto feed = [&text](int fd) {
        size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        ::close(fd);
    };

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::future<void> writer = std::async(std::launch::async, feed, ends[1]);
    FILE *piped = OpenInputFileOrPipe(("/dev/fd/" + std::to_string(ends[0])).c_str(), "rb");
    ASSERT_NE(piped, nullptr);
    EXPECT_EQ(ReadAll(piped), text);
    std::fclose(piped);
    writer.get();
    ::close(ends[0]);

    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::future<void> late = std::async(std::launch::async, [&] {
        // Bounded: without a reader the writer gives up after about 20 s.
        for (int tries = 0; tries < 2000; ++tries) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                feed(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    FILE *named = OpenInputFileOrPipe(fifo.c_str(), "rb");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(ReadAll(named), text);
    std::fclose(named);
    late.get();

    const std::string plain = dir.Path("plain.dat");
    WriteFile(plain, "0 1\n");
    FILE *file = OpenInputFileOrPipe(plain.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "0 1\n");
    std::fclose(file);

    const struct {
        std::string path;
        int error;
    } refused[] = {{dir.Path(), EISDIR}, {"/dev/null", EINVAL}, {dir.Path("missing"), ENOENT}};
    for (const auto &c : refused) {
        errno = 0;
        EXPECT_EQ(OpenInputFileOrPipe(c.path.c_str(), "rb"), nullptr) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

// A file that may be absent: null when it is, the file when it is a regular
// one; anything else of that name ends the run, with the caller's message or
// the general one.
TEST(OpenInputFileIfPresentDeathTest, OnlyAMissingFileIsPassedOver) {
    TempDir dir;
    const std::string plain = dir.Path("plain.txt");
    WriteFile(plain, "x\n");
    FILE *file = OpenInputFileIfPresent(plain.c_str());
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(OpenInputFileIfPresent(dir.Path("missing").c_str()), nullptr);
    const std::string folder = dir.Path("folder");
    fs::create_directory(folder);
    EXPECT_EXIT(OpenInputFileIfPresent(folder.c_str()), testing::ExitedWithCode(1),
                testing::Eq("Error: Can't read " + folder +
                            ": it is there, but it is no regular file that can be read\n"));
    EXPECT_EXIT(OpenInputFileIfPresent(folder.c_str(), "r", "Error: Can't open it !"), testing::ExitedWithCode(1),
                testing::Eq(std::string("Error: Can't open it !\n")));
}

}  // namespace
