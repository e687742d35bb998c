#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "crypt/des.h"
#include "e2e_support.h"
#include "long_password.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::WriteFile;

const std::string kUsageLong =
    "Encrypt: program -e 'plain file' 'encrypted file' password \n"
    "Decrypt: program -d 'encrypted file' 'plain file' password \n";
const std::string kUsageShort =
    "Encrypt: program -e 'plain file' password \n"
    "Decrypt: program -d 'encrypted file' password \n";

// A test installation with its own two keys.
struct Installation {
    e2e::TempDir dir;
    std::string inputKey, resultKey;
    Installation(std::string input, std::string result) : inputKey(std::move(input)), resultKey(std::move(result)) {
        fs::create_directories(dir / "config");
        WriteFile(dir / "config" / "VELKrate.keys", "INPUT_KEY " + inputKey + "\nRESULT_KEY " + resultKey + "\n");
    }
    std::string path() const { return dir.path().string(); }
};

std::string Encipher(const std::string &plain, const std::string &key) {
    std::string out(plain.size(), '\0');
    for (size_t i = 0; i < plain.size(); i += 8)
        des_encipher(reinterpret_cast<const unsigned char *>(plain.data() + i),
                     reinterpret_cast<unsigned char *>(&out[i]), reinterpret_cast<const unsigned char *>(key.data()));
    return out;
}

std::string Pad(std::string bytes) {
    bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
    return bytes;
}

// The plain layout of an enciphered file: magic, length block, password
// record, text, each padded to whole blocks.
std::string Layout(const std::string &password, const std::string &text,
                   std::optional<int32_t> storedLength = std::nullopt) {
    const uint32_t n = static_cast<uint32_t>(storedLength.value_or(static_cast<int32_t>(password.size())));
    std::string length{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                       static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF), 0, 0, 0, 0};
    return "VELK#ENC" + length + Pad("@" + password + "#") + Pad(text);
}

class EncryptTool : public ::testing::Test {
protected:
    e2e::TempDir work;
    Installation inst{"In-Key#1", "Out*Ky22"};

    e2e::RunOptions Options(std::vector<std::string> args, std::optional<std::string> instPath) {
        e2e::RunOptions options;
        options.workDir = work.path();
        options.args = std::move(args);
        options.env.push_back({"INST_PATH", std::move(instPath)});
        return options;
    }
    e2e::RunResult Tool(std::vector<std::string> args, std::optional<std::string> instPath) {
        return e2e::Run(VELKRATE_ENCRYPT_BIN, Options(std::move(args), std::move(instPath)));
    }
    e2e::RunResult Tool(std::vector<std::string> args) { return Tool(std::move(args), inst.path()); }
    e2e::RunResult ToolUnderFileSizeLimit(std::vector<std::string> args, int blocks) {
        return e2e::RunUnderFileSizeLimit(VELKRATE_ENCRYPT_BIN, blocks, Options(std::move(args), inst.path()));
    }

    void ExpectRun(const e2e::RunResult &r, int code, const std::string &err, const std::string &what) {
        EXPECT_EQ(r.exitCode, code) << what;
        EXPECT_EQ(r.err, err) << what;
        EXPECT_EQ(r.out, "") << what;
    }
};

TEST_F(EncryptTool, UsageErrorsComeBeforeTheKeyFile) {
    const struct {
        std::vector<std::string> args;
        int code;
        const std::string &err;
    } cases[] = {
        {{}, 1, kUsageLong},
        {{"-e"}, 1, kUsageLong},
        {{"-e", "a", "b"}, 1, kUsageLong},
        {{"-x", "a", "b"}, 1, kUsageLong},
        {{"-E", "a", "b", "pw"}, 2, kUsageShort},
        {{"-encrypt", "a", "b", "pw"}, 2, kUsageShort},
        {{"e", "a", "b", "pw", "extra"}, 2, kUsageShort},
    };
    for (const auto &c : cases) {
        const std::string what = c.args.empty() ? "no arguments" : c.args[0] + " with " + std::to_string(c.args.size());
        ExpectRun(Tool(c.args, std::nullopt), c.code, c.err, what);
    }
}

TEST_F(EncryptTool, KeyFileMustBeReadableBeforeAnyFileIsTouched) {
    WriteFile(work / "plain", "text\n");
    WriteFile(work / "old", "previous content");
    e2e::TempDir emptyInstallation;
    Installation sameKeys("abcdefgh", "abcdefgh");
    Installation shortKey("abcdefgh", "1234567");
    const struct {
        std::optional<std::string> instPath;
        std::string shown;
        std::string fault;  // what the message says is wrong, behind the path
    } cases[] = {
        {std::nullopt, "INST_PATH", ""},
        {emptyInstallation.path().string(), emptyInstallation.path().string() + "/config/VELKrate.keys", ""},
        {sameKeys.path(), sameKeys.path() + "/config/VELKrate.keys",
         ": the two keys differ at most in the lowest bit of each character, which DES ignores: give two different "
         "keys"},
        {shortKey.path(), shortKey.path() + "/config/VELKrate.keys",
         ": line 2: the key is too short: 7 characters, where a key has exactly 8"},
    };
    for (const auto &c : cases) {
        const std::string message = "Error: Can't read key file " + c.shown + c.fault + "\n";
        for (const char *option : {"-e", "-d"}) {
            ExpectRun(Tool({option, "plain", "old", "pw"}, c.instPath), 3, message, std::string(option) + " " + c.shown);
            ExpectRun(Tool({option, "plain", "new", "pw"}, c.instPath), 3, message, std::string(option) + " " + c.shown);
        }
        EXPECT_EQ(ReadFile(work / "old"), "previous content");
        EXPECT_FALSE(fs::exists(work / "new"));
    }
}

// A key file as editors leave it (a byte-order mark, blanks and a tab
// behind the keys, CR LF line ends, blank lines at its end) serves as its
// plain twin, in both directions.
TEST_F(EncryptTool, AKeyFileAsEditorsLeaveItReadsAsItsTwin) {
    WriteFile(inst.dir / "config" / "VELKrate.keys",
              "\xEF\xBB\xBFINPUT_KEY " + inst.inputKey + "  \r\nRESULT_KEY " + inst.resultKey + "\t\r\n\r\n \r\n");
    WriteFile(work / "plain", "K 2\n");
    ExpectRun(Tool({"-e", "plain", "params.enc", "pw"}), 0, "", "-e");
    EXPECT_EQ(ReadFile(work / "params.enc"), Encipher(Layout("pw", "K 2\n"), inst.inputKey));
    WriteFile(work / "result.enc", Encipher(Layout("pw", "rated\n"), inst.resultKey));
    ExpectRun(Tool({"-d", "result.enc", "result.txt", "pw"}), 0, "", "-d");
    EXPECT_EQ(ReadFile(work / "result.txt"), "rated\n");
}

TEST_F(EncryptTool, EncipheredFilesFollowTheLayout) {
    const struct {
        std::string text, password;
    } cases[] = {
        {"", ""},                                   // magic and "@#": 24 bytes
        {"", "pass_7c"},                            // record of 9 bytes: two blocks
        {"123456789", "secret"},                    // last text block: one byte, seven zeros
        {"0123456789abcdef", "a password with blanks"},
        {"long password", velk_test::LongPassword()},
        {std::string("zero\0byte\n", 10), "pw"},    // bytes are taken as they are
    };
    for (const auto &c : cases) {
        WriteFile(work / "plain.txt", c.text);
        ExpectRun(Tool({"-e", "plain.txt", "params.enc", c.password, "ignored"}), 0, "", c.password);
        EXPECT_EQ(ReadFile(work / "params.enc"), Encipher(Layout(c.password, c.text), inst.inputKey)) << c.password;
        EXPECT_EQ(ReadFile(work / "plain.txt"), c.text);
    }
    EXPECT_EQ(fs::file_size(work / "params.enc"), 16u + 8u + 16u);  // the last case, as the layout counts it
}

TEST_F(EncryptTool, EncipheringErrors) {
    WriteFile(work / "plain", "some text\n");
    fs::create_directory(work / "dir");
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"-e", "missing", "out", "pw"}, 21, "Error: Can't open file missing\n"},
        // A regular file or a pipe is read: a directory read as empty, a
        // device never ends.
        {{"-e", "dir", "out", "pw"}, 21, "Error: Can't open file dir\n"},
        {{"-e", "/dev/null", "out", "pw"}, 21, "Error: Can't open file /dev/null\n"},
        {{"-e", "/dev/zero", "out", "pw"}, 21, "Error: Can't open file /dev/zero\n"},
        // A regular file whose reading fails (at offset 0 of the tool's own
        // memory): the output begun is removed.
        {{"-e", "/proc/self/mem", "out", "pw"}, 21, "Error: Can't open file /proc/self/mem\n"},
        {{"-e", "plain", "no/such/dir/out", "pw"}, 22, "Error: Can't open file no/such/dir/out\n"},
        {{"-e", "plain", "dir", "pw"}, 22, "Error: Can't open file dir\n"},
        // The same file under two names would be truncated before it is read.
        {{"-e", "plain", "plain", "pw"}, 22, "Error: Can't open file plain\n"},
        {{"-e", "plain", "./dir/../plain", "pw"}, 22, "Error: Can't open file ./dir/../plain\n"},
        {{"-e", "plain", "link_to_plain", "pw"}, 22, "Error: Can't open file link_to_plain\n"},
        // Reached through the user's link, the output begun is emptied and the link kept.
        {{"-e", "/proc/self/mem", "link_to_kept", "pw"}, 21, "Error: Can't open file /proc/self/mem\n"},
    };
    fs::create_symlink("plain", work / "link_to_plain");
    WriteFile(work / "kept.enc", "an older enciphered file\n");
    fs::create_symlink("kept.enc", work / "link_to_kept");
    for (const auto &c : cases) {
        ExpectRun(Tool(c.args), c.code, c.err, c.args[1] + " -> " + c.args[2]);
        EXPECT_EQ(ReadFile(work / "plain"), "some text\n");
    }
    EXPECT_FALSE(fs::exists(work / "out"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work / "link_to_plain")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work / "link_to_kept")));
    EXPECT_EQ(ReadFile(work / "kept.enc"), "");
}

// A pipe is read once, front to back, as the file it carries: the shell's
// <(...) and a named FIFO whose writer is another process give the file that
// the regular input gives, byte for byte, also for a text longer than a pipe
// holds at once.
TEST_F(EncryptTool, EnciphersFromAPipeAsFromTheFile) {
    std::string text;
    for (int i = 0; text.size() < 100000; ++i) text += "G_1 0." + std::to_string(i) + "\n";
    const struct {
        const char *name;
        std::string text;
    } plains[] = {{"short", "K 2\nG_1 0.5\n"}, {"long", text}, {"empty", ""}};
    for (const auto &plain : plains) {
        SCOPED_TRACE(plain.name);
        WriteFile(work / "p.txt", plain.text);
        ExpectRun(Tool({"-e", "p.txt", "from_file.enc", "pw"}), 0, "", "regular file");
        const std::string expected = ReadFile(work / "from_file.enc");
        ASSERT_FALSE(expected.empty());

        const struct {
            const char *what;
            std::string script;
        } pipes[] = {
            {"<(...)", "exec \"$0\" -e <(cat p.txt) out.enc pw"},
            {"FIFO", "rm -f fifo && mkfifo fifo && { cat p.txt > fifo & } && exec \"$0\" -e fifo out.enc pw"},
            {"standard input", "exec \"$0\" -e /dev/stdin out.enc pw < p.txt"},
            {"a pipe on standard input", "cat p.txt | \"$0\" -e /dev/stdin out.enc pw"},
        };
        for (const auto &pipe : pipes) {
            fs::remove(work / "out.enc");
            e2e::RunOptions options = Options({"-c", pipe.script, VELKRATE_ENCRYPT_BIN}, inst.path());
            ExpectRun(e2e::Run("/bin/bash", options), 0, "", pipe.what);
            EXPECT_EQ(ReadFile(work / "out.enc"), expected) << pipe.what;
        }
    }
}

TEST_F(EncryptTool, DeciphersResultFilesToTheirText) {
    const struct {
        std::string text, password, expected;
    } cases[] = {
        {"Global parameter:\nK 2\nResults:\n", "Geheim", "Global parameter:\nK 2\nResults:\n"},
        {"16 characters..", "p", "16 characters.."},
        {"exactly 16 chars", "", "exactly 16 chars"},
        {"", "empty text", ""},
        // The block that holds a zero byte is the last one written.
        {std::string("before zero\0after zero", 22), "pw", "before zero"},
        {"after a long password\n", velk_test::LongPassword(), "after a long password\n"},
    };
    for (const auto &c : cases) {
        WriteFile(work / "result_VELKrate.enc", Encipher(Layout(c.password, c.text), inst.resultKey));
        WriteFile(work / "result.txt", "an older, much longer text that must be replaced entirely");
        ExpectRun(Tool({"-d", "result_VELKrate.enc", "result.txt", c.password}), 0, "", c.password);
        EXPECT_EQ(ReadFile(work / "result.txt"), c.expected) << c.password;
    }
}

TEST_F(EncryptTool, DecipheringErrorsLeaveTheOutputAlone) {
    const std::string text = "results\n";
    WriteFile(work / "good.enc", Encipher(Layout("right", text), inst.resultKey));
    WriteFile(work / "input_key.enc", Encipher(Layout("right", text), inst.inputKey));
    WriteFile(work / "plain.txt", "just a plain text file\n");
    WriteFile(work / "short.enc", Encipher(Layout("right", text), inst.resultKey).substr(0, 16));
    WriteFile(work / "huge_length.enc", Encipher(Layout("right", text, INT32_MAX), inst.resultKey));
    WriteFile(work / "negative.enc", Encipher(Layout("right", text, -8), inst.resultKey));
    const std::string good = Encipher(Layout("right", "the results of a study\n"), inst.resultKey);
    WriteFile(work / "cut.enc", good.substr(0, good.size() - 3));  // cut inside its last block
    WriteFile(work / "grown.enc", good + "abc");
    fs::create_directory(work / "dir");
    ASSERT_EQ(::mkfifo((work / "fifo").c_str(), 0600), 0);
    fs::create_symlink("good.enc", work / "link_to_good");
    const std::string goodBytes = ReadFile(work / "good.enc");
    const std::string cut = " is cut short: its text is not a whole number of 8-byte blocks!\n";
    const struct {
        std::string file1, file2, password;
        int code;
        std::string err;
    } cases[] = {
        {"missing.enc", "out", "right", 11, "Can't open file: missing.enc\n"},
        {"dir", "out", "right", 11, "Can't open file: dir\n"},
        {"fifo", "out", "right", 11, "Can't open file: fifo\n"},
        {"/dev/zero", "out", "right", 11, "Can't open file: /dev/zero\n"},
        {"/proc/self/mem", "out", "right", 11, "Can't open file: /proc/self/mem\n"},  // reading fails
        {"cut.enc", "out", "right", 11, "Error: File cut.enc" + cut},
        {"grown.enc", "out", "right", 11, "Error: File grown.enc" + cut},
        {"plain.txt", "out", "right", 12, "Error: File plain.txt not encryped by VELKrate_encrypt or wrong password!\n"},
        {"input_key.enc", "out", "right", 12,
         "Error: File input_key.enc not encryped by VELKrate_encrypt or wrong password!\n"},
        {"good.enc", "out", "wrong", 13, "Error: wrong password for file: good.enc !\n"},
        {"good.enc", "out", "righ", 13, "Error: wrong password for file: good.enc !\n"},
        {"good.enc", "out", "", 13, "Error: wrong password for file: good.enc !\n"},
        {"short.enc", "out", "right", 13, "Error: wrong password for file: short.enc !\n"},
        {"huge_length.enc", "out", "right", 13, "Error: wrong password for file: huge_length.enc !\n"},
        {"negative.enc", "out", "right", 13, "Error: wrong password for file: negative.enc !\n"},
        {"good.enc", "dir", "right", 14, "Error: Can't open file: dir\n"},
        {"good.enc", "no/dir/out", "right", 14, "Error: Can't open file: no/dir/out\n"},
        {"good.enc", "good.enc", "right", 14, "Error: Can't open file: good.enc\n"},
        // The input itself through a link is refused before it is emptied.
        {"good.enc", "link_to_good", "right", 14, "Error: Can't open file: link_to_good\n"},
    };
    for (const auto &c : cases) {
        const std::string what = c.file1 + " -> " + c.file2;
        ExpectRun(Tool({"-d", c.file1, c.file2, c.password}), c.code, c.err, what);
        EXPECT_FALSE(fs::exists(work / "out")) << what;
        if (c.file2 == "out") {
            // An existing file2 is not truncated either.
            WriteFile(work / "out", "existing");
            ExpectRun(Tool({"-d", c.file1, c.file2, c.password}), c.code, c.err, what);
            EXPECT_EQ(ReadFile(work / "out"), "existing") << what;
            fs::remove(work / "out");
        }
    }
    EXPECT_EQ(ReadFile(work / "good.enc"), goodBytes);
}

// An output cut short by a file-size limit (SIGXFSZ ignored, so the writes
// fail as on a full disk) fails with the code of an output that cannot be
// opened; with room enough the same runs succeed.
TEST_F(EncryptTool, AnOutputCutShortIsAnError) {
    const std::string text = std::string(20000, 'x') + "\n";
    WriteFile(work / "plain.txt", text);
    WriteFile(work / "result.enc", Encipher(Layout("pw", text), inst.resultKey));
    const struct {
        std::vector<std::string> args;
        int blocks;
        int code;
        std::string err;
    } cases[] = {
        {{"-e", "plain.txt", "params.enc", "pw"}, 4, 22, "Error: Can't write file params.enc\n"},
        {{"-d", "result.enc", "back.txt", "pw"}, 4, 14, "Error: Can't write file: back.txt\n"},
        {{"-e", "plain.txt", "params.enc", "pw"}, 200, 0, ""},
        {{"-d", "result.enc", "back.txt", "pw"}, 200, 0, ""},
    };
    for (const auto &c : cases) {
        const std::string what = c.args[0] + " under " + std::to_string(c.blocks) + " blocks";
        ExpectRun(ToolUnderFileSizeLimit(c.args, c.blocks), c.code, c.err, what);
        if (c.code != 0) {
            EXPECT_LE(fs::file_size(work / c.args[2]), 4u * 1024u) << what;
        }
    }
    EXPECT_EQ(ReadFile(work / "params.enc"), Encipher(Layout("pw", text), inst.inputKey));
    EXPECT_EQ(ReadFile(work / "back.txt"), text);
}

// The output argument is written where it leads, as a shell's redirection
// writes it: through the user's link (a dangling one creates its target),
// into a FIFO for its reader, and into standard output whether it is a file
// or a pipe (VELKrate_encrypt -d result_VELKrate.enc /dev/stdout pw | less;
// the test reaches standard output through a link of its own to
// /proc/self/fd/1, so that a fault here can never replace a device). Each gets byte for byte what a plain file gets, and what the user
// named (a link, a FIFO) stays what it was.
TEST_F(EncryptTool, AnOutputIsWrittenWhereItsNameLeads) {
    WriteFile(work / "plain.txt", "text\n");
    WriteFile(work / "result.enc", Encipher(Layout("pw", "results\n"), inst.resultKey));
    const struct {
        const char *option, *input;
        std::string written;
    } directions[] = {
        {"-e", "plain.txt", Encipher(Layout("pw", "text\n"), inst.inputKey)},
        {"-d", "result.enc", "results\n"},
    };
    enum class Kept { kFile, kLink, kFifo };
    const struct {
        const char *what;
        std::string script;   // $1 the option, $2 the input, $3 a folder outside
        std::string written;  // where the text arrives; "OUTSIDE/" is that folder
        Kept kept;            // what out is afterwards
    } outputs[] = {
        {"a plain file", "exec \"$0\" \"$1\" \"$2\" out pw", "out", Kept::kFile},
        {"a link to a file",
         "echo precious and longer > \"$3/target\" && ln -s \"$3/target\" out && exec \"$0\" \"$1\" \"$2\" out pw",
         "OUTSIDE/target", Kept::kLink},
        {"a dangling link", "ln -s \"$3/new\" out && exec \"$0\" \"$1\" \"$2\" out pw", "OUTSIDE/new", Kept::kLink},
        {"a FIFO",
         "mkfifo out && { cat out > got & } && \"$0\" \"$1\" \"$2\" out pw; status=$?; wait; exit $status", "got",
         Kept::kFifo},
        {"standard output in a file", "ln -s /proc/self/fd/1 out && exec \"$0\" \"$1\" \"$2\" out pw > got", "got",
         Kept::kLink},
        {"standard output in a pipe",
         "ln -s /proc/self/fd/1 out && set -o pipefail && \"$0\" \"$1\" \"$2\" out pw | cat > got", "got",
         Kept::kLink},
    };
    for (const auto &direction : directions) {
        for (const auto &output : outputs) {
            const std::string what = std::string(direction.option) + " to " + output.what;
            e2e::TempDir outside;
            fs::remove(work / "out");
            fs::remove(work / "got");
            e2e::RunOptions options = Options({"-c", output.script, VELKRATE_ENCRYPT_BIN, direction.option,
                                               direction.input, outside.path().string()},
                                              inst.path());
            ExpectRun(e2e::Run("/bin/bash", options), 0, "", what);
            std::string written = output.written;
            if (written.rfind("OUTSIDE/", 0) == 0) written = (outside / written.substr(8)).string();
            EXPECT_EQ(ReadFile(work / written), direction.written) << what;
            if (output.written == "out" || output.kept != Kept::kFile) {
                const fs::file_status out = fs::symlink_status(work / "out");
                EXPECT_EQ(fs::is_symlink(out), output.kept == Kept::kLink) << what;
                EXPECT_EQ(fs::is_fifo(out), output.kept == Kept::kFifo) << what;
            }
        }
    }
}

TEST_F(EncryptTool, RoundTripThroughBothOptions) {
    // The tool deciphers with the result key only; an installation whose
    // result key is this one's input key closes the circle.
    Installation mirror("Zz9+Qq0!", inst.inputKey);
    const std::string text = "# parameters\nK 2\r\nK_V 2\nlast line without newline";
    WriteFile(work / "params.txt", text);
    ExpectRun(Tool({"-e", "params.txt", "params.enc", "Pass 12"}), 0, "", "-e");
    ExpectRun(Tool({"-d", "params.enc", "back.txt", "Pass 12"}), 12,
              "Error: File params.enc not encryped by VELKrate_encrypt or wrong password!\n", "own -d");
    ExpectRun(Tool({"-d", "params.enc", "back.txt", "Pass 12"}, mirror.path()), 0, "", "-d");
    EXPECT_EQ(ReadFile(work / "back.txt"), text);
}

TEST_F(EncryptTool, ShippedInstallationKeepsParameterFilesUnreadableForTheTool) {
    WriteFile(work / "nine.txt", "123456789");
    ExpectRun(Tool({"-e", "nine.txt", "nine.enc", "pw"}, e2e::SourceDir().string()), 0, "", "-e");
    EXPECT_EQ(fs::file_size(work / "nine.enc"), 16u + 8u + 16u);
    ExpectRun(Tool({"-d", "nine.enc", "nine.out", "pw"}, e2e::SourceDir().string()), 12,
              "Error: File nine.enc not encryped by VELKrate_encrypt or wrong password!\n", "-d");
    EXPECT_FALSE(fs::exists(work / "nine.out"));
}

}  // namespace
