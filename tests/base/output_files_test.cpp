#include "base/output_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "file_size_limit.h"
#include "file_text.h"
#include "temp_dir.h"

namespace {

using velk_test::ReadFile;
using velk_test::TempDir;
using velk_test::WriteFile;
namespace fs = std::filesystem;

enum class Opener { kCreate, kAppend, kApartFrom };

FILE *Open(Opener opener, const std::string &path) {
    switch (opener) {
        case Opener::kCreate:
            return CreateOutputFile(path);
        case Opener::kAppend:
            return CreateAppendingOutputFile(path.c_str());
        case Opener::kApartFrom:
            break;
    }
    // Some other file as the input; it stays open for the life of the test.
    static FILE *const input = std::tmpfile();
    return input != nullptr ? CreateOutputFileApartFrom(path.c_str(), input) : nullptr;
}

// What stands at the output path beforehand; in every case the program's own
// text ends up in a regular file there, and nothing else is touched.
TEST(CreateOutputFile, ReplacesWhatStandsThereWithoutFollowingALink) {
    enum class Before { kNothing, kOldFile, kLinkToFile, kDanglingLink, kLinkToLink };
    for (Opener opener : {Opener::kCreate, Opener::kAppend, Opener::kApartFrom}) {
        for (Before before : {Before::kNothing, Before::kOldFile, Before::kLinkToFile, Before::kDanglingLink,
                              Before::kLinkToLink}) {
            SCOPED_TRACE(testing::Message() << "opener " << static_cast<int>(opener) << ", case "
                                            << static_cast<int>(before));
            TempDir dir;
            const fs::path out = dir / "out.txt";
            const fs::path target = dir / "elsewhere" / "target.txt";
            fs::create_directories(target.parent_path());
            switch (before) {
                case Before::kNothing:
                    break;
                case Before::kOldFile:
                    WriteFile(out, "an old output, longer than the new one\n");
                    break;
                case Before::kLinkToFile:
                    WriteFile(target, "precious\n");
                    fs::create_symlink(target, out);
                    break;
                case Before::kDanglingLink:
                    fs::create_symlink(target, out);
                    break;
                case Before::kLinkToLink:
                    WriteFile(target, "precious\n");
                    fs::create_symlink(target, dir / "hop");
                    fs::create_symlink(dir / "hop", out);
                    break;
            }
            FILE *file = Open(opener, out.string());
            ASSERT_NE(file, nullptr);
            std::fputs("new\n", file);
            EXPECT_TRUE(FinishOutputFile(file));

            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
            EXPECT_EQ(ReadFile(out), "new\n");
            if (before == Before::kDanglingLink) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
            } else if (before == Before::kLinkToFile || before == Before::kLinkToLink) {
                EXPECT_EQ(ReadFile(target), "precious\n");
            }
            if (before == Before::kLinkToLink) {
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "hop")));
            }
        }
    }
}

TEST(CreateOutputFile, NewFilesGetTheModeFopenGives) {
    TempDir dir;
    const mode_t mask = umask(027);
    FILE *file = CreateOutputFile(dir.Path("out.txt"));
    umask(mask);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(FinishOutputFile(file));
    struct stat status {};
    ASSERT_EQ(stat(dir.Path("out.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(CreateOutputFile, APathThatCannotBeCreatedGivesNull) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    for (const std::string &path : {dir.Path("missing/out.txt"), dir.Path("folder")}) {
        EXPECT_EQ(CreateOutputFile(path), nullptr) << path;
        EXPECT_EQ(CreateAppendingOutputFile(path.c_str()), nullptr) << path;
    }
    EXPECT_EQ(CreateOutputFile(nullptr), nullptr);
}

// The file being read, under any name, is refused before it is emptied; a
// link to it is replaced like any link, and the input stays as it was.
TEST(CreateOutputFileApartFrom, NeverEmptiesTheInput) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    WriteFile(dir / "input.txt", "the input\n");
    fs::create_hard_link(dir / "input.txt", dir / "hard_link.txt");
    FILE *input = std::fopen(dir.Path("input.txt").c_str(), "rb");
    ASSERT_NE(input, nullptr);
    for (const std::string name : {"input.txt", "sub/../input.txt", "hard_link.txt"}) {
        errno = 0;
        EXPECT_EQ(CreateOutputFileApartFrom(dir.Path(name).c_str(), input), nullptr) << name;
        EXPECT_EQ(errno, EINVAL) << name;
    }
    fs::create_symlink(dir / "input.txt", dir / "link.txt");
    FILE *out = CreateOutputFileApartFrom(dir.Path("link.txt").c_str(), input);
    ASSERT_NE(out, nullptr);
    std::fputs("new\n", out);
    EXPECT_TRUE(FinishOutputFile(out));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "link.txt")));
    EXPECT_EQ(ReadFile(dir / "link.txt"), "new\n");
    EXPECT_EQ(ReadFile(dir / "input.txt"), "the input\n");
    std::fclose(input);
}

// The far end of an output that is no file: a pipe, or a terminal (the
// controlled side of a pseudo-terminal in raw mode, so the text arrives as
// written). The test reaches it through a link in its own folder to
// /proc/self/fd/N, never through a name under /dev, so an output code that
// removed the path it was given would remove that link, not a device.
struct FarEnd {
    int read = -1;
    int write = -1;
    ~FarEnd() {
        if (read >= 0) close(read);
        if (write >= 0) close(write);
    }
    static void Pipe(FarEnd &end) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        end.read = ends[0];
        end.write = ends[1];
    }
    static void Terminal(FarEnd &end) {
        end.read = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(end.read, 0);
        ASSERT_EQ(grantpt(end.read), 0);
        ASSERT_EQ(unlockpt(end.read), 0);
        end.write = open(ptsname(end.read), O_RDWR | O_NOCTTY);
        ASSERT_GE(end.write, 0);
        termios raw{};
        ASSERT_EQ(tcgetattr(end.write, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(end.write, TCSANOW, &raw), 0);
    }
    std::string Link() const { return "/proc/self/fd/" + std::to_string(write); }
    // What has arrived; empty when nothing comes within 10 s (an output that
    // went elsewhere), so a fault fails the test instead of hanging it.
    std::string ReadSome() const {
        pollfd ready{read, POLLIN, 0};
        if (poll(&ready, 1, 10000) != 1) return "";
        char text[64];
        const ssize_t got = ::read(read, text, sizeof text);
        return got > 0 ? std::string(text, static_cast<size_t>(got)) : std::string();
    }
};

// A name the user gave is written where it leads, as fopen's "w" writes it:
// an old file is emptied, a link (a dangling one, a chain of links) is
// followed and stays a link, a FIFO is written into for its reader and stays
// a FIFO, a pipe and a terminal (a character device) take the text. Only a
// regular file is ever emptied.
TEST(OpenNamedOutputFile, WritesWhereTheNameLeads) {
    enum class Before { kNothing, kOldFile, kLinkToFile, kDanglingLink, kLinkToLink, kFifo, kPipe, kTerminal };
    for (Before before : {Before::kNothing, Before::kOldFile, Before::kLinkToFile, Before::kDanglingLink,
                          Before::kLinkToLink, Before::kFifo, Before::kPipe, Before::kTerminal}) {
        SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(before));
        TempDir dir;
        fs::path out = dir / "out.txt";
        fs::path written = out;  // where the text must arrive
        const fs::path target = dir / "elsewhere" / "target.txt";
        fs::create_directories(target.parent_path());
        std::future<std::string> reader;
        FarEnd far;
        switch (before) {
            case Before::kNothing:
                break;
            case Before::kOldFile:
                WriteFile(out, "an old output, longer than the new one\n");
                break;
            case Before::kLinkToFile:
                WriteFile(target, "an old target, longer than the new text\n");
                fs::create_symlink(target, out);
                written = target;
                break;
            case Before::kDanglingLink:
                fs::create_symlink(target, out);
                written = target;
                break;
            case Before::kLinkToLink:
                WriteFile(target, "an old target, longer than the new text\n");
                fs::create_symlink(target, dir / "hop");
                fs::create_symlink(dir / "hop", out);
                written = target;
                break;
            case Before::kFifo:
                ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
                // The reader opens first; the output's open waits for it as a shell's would.
                reader = std::async(std::launch::async, [out] { return ReadFile(out); });
                break;
            case Before::kPipe:
                FarEnd::Pipe(far);
                fs::create_symlink(far.Link(), out);
                break;
            case Before::kTerminal:
                FarEnd::Terminal(far);
                fs::create_symlink(far.Link(), out);
                break;
        }
        FILE *file = OpenNamedOutputFile(out.c_str());
        ASSERT_NE(file, nullptr);
        std::fputs("new\n", file);
        EXPECT_TRUE(FinishOutputFile(file));

        switch (before) {
            case Before::kFifo:
                EXPECT_EQ(reader.get(), "new\n");
                EXPECT_TRUE(fs::is_fifo(fs::symlink_status(out)));
                break;
            case Before::kPipe:
                EXPECT_EQ(far.ReadSome(), "new\n");
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out)));
                EXPECT_TRUE(fs::is_fifo(out));
                break;
            case Before::kTerminal:
                EXPECT_EQ(far.ReadSome(), "new\n");
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out)));
                EXPECT_TRUE(fs::is_character_file(out));
                break;
            default:
                EXPECT_EQ(ReadFile(written), "new\n");
                EXPECT_EQ(fs::is_symlink(fs::symlink_status(out)), written != out);
        }
    }
}

// With the input it reads beside it, the output is refused (EINVAL) when it
// is that file by any name: itself, another spelling, a hard link or a link;
// the input keeps its text. What cannot be opened gives null with errno.
TEST(OpenNamedOutputFile, NeverEmptiesTheInputAndReportsWhatCannotBeOpened) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    WriteFile(dir / "input.txt", "the input\n");
    fs::create_hard_link(dir / "input.txt", dir / "hard_link.txt");
    fs::create_symlink(dir / "input.txt", dir / "link.txt");
    fs::create_symlink("link.txt", dir / "link_to_link.txt");
    FILE *input = std::fopen(dir.Path("input.txt").c_str(), "rb");
    ASSERT_NE(input, nullptr);
    for (const std::string name : {"input.txt", "sub/../input.txt", "hard_link.txt", "link.txt", "link_to_link.txt"}) {
        errno = 0;
        EXPECT_EQ(OpenNamedOutputFile(dir.Path(name).c_str(), input), nullptr) << name;
        EXPECT_EQ(errno, EINVAL) << name;
    }
    EXPECT_EQ(ReadFile(dir / "input.txt"), "the input\n");

    const struct {
        std::string path;
        int error;
    } refused[] = {{dir.Path("sub"), EISDIR}, {dir.Path("missing/out.txt"), ENOENT}};
    for (const auto &c : refused) {
        errno = 0;
        EXPECT_EQ(OpenNamedOutputFile(c.path.c_str(), input), nullptr) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_EQ(OpenNamedOutputFile(nullptr), nullptr);
    std::fclose(input);
}

TEST(FinishOutputFile, AWriteThatFailedAtAnyTimeCounts) {
    // The close itself fails: the buffered text cannot be flushed onto the
    // full disk.
    TempDir dir;
    FILE *full = CreateOutputFile(dir.Path("full.txt"));
    ASSERT_NE(full, nullptr);
    std::fputs("lost\n", full);
    {
        velk_test::FileSizeLimit fullDisk(0);
        EXPECT_FALSE(FinishOutputFile(full));
    }

    // An error flagged earlier counts although the close succeeds.
    FILE *file = CreateOutputFile(dir.Path("out.txt"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), EOF);  // a write-only stream flags the read as an error
    EXPECT_FALSE(FinishOutputFile(file));
}

TEST(CloseOutputFileDeathTest, AFailedWriteEndsTheRunNamingTheFile) {
    // The disk takes 4 KiB of a file: the message (which the death test
    // catches in a file of its own) fits, the 8 KiB of the output do not.
    TempDir dir;
    auto writeToFullDisk = [&dir] {
        FILE *file = CreateOutputFile(dir.Path("result_VELKrate.txt"));
        if (file == nullptr) std::_Exit(2);
        velk_test::FileSizeLimit fullDisk(4096);
        std::fputs(std::string(8192, 'x').c_str(), file);
        CloseOutputFile(file, std::string("result_VELKrate.txt"));
    };
    EXPECT_EXIT(writeToFullDisk(), testing::ExitedWithCode(1), testing::Eq("Error: Can't write file result_VELKrate.txt\n"));
}

}  // namespace
