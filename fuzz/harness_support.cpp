#include "harness_support.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <dirent.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/messages.h"
#include "control/records.h"

// The harnesses link with --wrap=fopen --wrap=fdopen --wrap=fclose (and the
// 64-bit names), so every file that the code under test opens passes through
// here: a stream that a fatal exit leaves open is closed, never freed behind
// the C library's back (its list of streams is flushed at the process's exit).
extern "C" FILE *__real_fopen(const char *path, const char *mode);
extern "C" FILE *__real_fopen64(const char *path, const char *mode);
extern "C" FILE *__real_fdopen(int fd, const char *mode);
extern "C" int __real_fclose(FILE *file);
extern "C" DIR *__real_opendir(const char *path);
extern "C" int __real_closedir(DIR *dir);

namespace fuzz {
namespace {

// ---------------------------------------------------------------------------
// The blocks allocated while a reader runs: an open-addressing set in memory
// of its own (not the heap it watches). The addresses are stored scrambled so
// that LeakSanitizer does not take this table for a reference.

constexpr uintptr_t kScramble = 0xA5A5A5A5A5A5A5A5u;
constexpr uintptr_t kEmpty = 0;
constexpr uintptr_t kRemoved = 1;

struct BlockSet {
    uintptr_t *slots = nullptr;
    uint32_t *touched = nullptr;  // the slots written since the last Clear
    size_t capacity = 0;          // a power of two
    size_t used = 0;              // live entries and removed markers
    size_t touchedCount = 0;

    template <typename T>
    static T *Map(size_t n) {
        void *memory = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            std::fputs("fuzz harness: cannot map the block table\n", stderr);
            std::abort();
        }
        return static_cast<T *>(memory);
    }
    static size_t Hash(uintptr_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 17); }

    void Clear() {
        if (slots == nullptr) {
            capacity = 1u << 16;
            slots = Map<uintptr_t>(capacity);
            touched = Map<uint32_t>(capacity);
        }
        for (size_t i = 0; i < touchedCount; i++) slots[touched[i]] = kEmpty;
        used = 0;
        touchedCount = 0;
    }
    void Grow() {
        uintptr_t *oldSlots = slots;
        uint32_t *oldTouched = touched;
        const size_t oldCount = touchedCount, oldCapacity = capacity;
        capacity *= 2;
        slots = Map<uintptr_t>(capacity);
        touched = Map<uint32_t>(capacity);
        used = 0;
        touchedCount = 0;
        for (size_t i = 0; i < oldCount; i++) {
            const uintptr_t key = oldSlots[oldTouched[i]];
            if (key != kEmpty && key != kRemoved) Place(key);
        }
        munmap(oldSlots, oldCapacity * sizeof(uintptr_t));
        munmap(oldTouched, oldCapacity * sizeof(uint32_t));
    }
    void Place(uintptr_t key) {
        size_t i = Hash(key) & (capacity - 1);
        while (slots[i] != kEmpty && slots[i] != kRemoved) i = (i + 1) & (capacity - 1);
        if (slots[i] == kEmpty) {
            used++;
            touched[touchedCount++] = static_cast<uint32_t>(i);
        }
        slots[i] = key;
    }
    void Insert(const volatile void *block) {
        if ((used + 1) * 2 > capacity) Grow();
        Place(reinterpret_cast<uintptr_t>(block) ^ kScramble);
    }
    void Erase(const volatile void *block) {
        const uintptr_t key = reinterpret_cast<uintptr_t>(block) ^ kScramble;
        size_t i = Hash(key) & (capacity - 1);
        while (slots[i] != kEmpty) {
            if (slots[i] == key) {
                slots[i] = kRemoved;
                return;
            }
            i = (i + 1) & (capacity - 1);
        }
    }
    template <typename F>
    void ForEach(F f) const {
        for (size_t i = 0; i < touchedCount; i++) {
            const uintptr_t key = slots[touched[i]];
            if (key != kEmpty && key != kRemoved) f(reinterpret_cast<void *>(key ^ kScramble));
        }
    }
};

BlockSet g_blocks;
bool g_watching = false;
pthread_t g_readerThread;

// The hooks run in every thread, libFuzzer's own included; only the blocks
// and files of the thread that runs the reader belong to the reader.
bool Watching() { return g_watching && pthread_equal(pthread_self(), g_readerThread) != 0; }

void OnMalloc(const volatile void *block, size_t) {
    if (block != nullptr && Watching()) g_blocks.Insert(block);
}
void OnFree(const volatile void *block) {
    if (block != nullptr && Watching()) g_blocks.Erase(block);
}

// Files opened through fopen while a reader runs and not yet closed.
constexpr int kMaxOpenFiles = 256;
FILE *g_openFiles[kMaxOpenFiles];
int g_openFileCount = 0;

void RememberFile(FILE *file) {
    if (file == nullptr || !Watching()) return;
    if (g_openFileCount == kMaxOpenFiles) Finding("more than 256 files open at once");
    g_openFiles[g_openFileCount++] = file;
}
void ForgetFile(FILE *file) {
    for (int i = 0; i < g_openFileCount; i++)
        if (g_openFiles[i] == file) {
            g_openFiles[i] = g_openFiles[--g_openFileCount];
            return;
        }
}

// Directories opened through opendir while a reader runs and not yet closed.
constexpr int kMaxOpenDirs = 64;
DIR *g_openDirs[kMaxOpenDirs];
int g_openDirCount = 0;

void RememberDir(DIR *dir) {
    if (dir == nullptr || !Watching()) return;
    if (g_openDirCount == kMaxOpenDirs) Finding("more than 64 directories open at once");
    g_openDirs[g_openDirCount++] = dir;
}
void ForgetDir(DIR *dir) {
    for (int i = 0; i < g_openDirCount; i++)
        if (g_openDirs[i] == dir) {
            g_openDirs[i] = g_openDirs[--g_openDirCount];
            return;
        }
}

struct ExitThrown {
    int code;
};

void ThrowOnExit(int code) { throw ExitThrown{code}; }

// The inputs are written into this directory, and the reader runs in it. The
// harness itself stays in the directory it was started in, where libFuzzer
// keeps its corpus and findings.
std::string g_scratch;
std::string g_home;

std::string ScratchPath(const char *name) { return g_scratch.empty() ? std::string(name) : g_scratch + "/" + name; }

void ChangeDirectory(const std::string &dir) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        std::perror("fuzz harness: chdir");
        std::abort();
    }
}

std::string g_installation;

void RemoveScratch() {
    std::error_code ignored;
    if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ignored);
    if (!g_installation.empty()) std::filesystem::remove_all(g_installation, ignored);
}

std::string MakeTempDir(const char *kind) {
    // Below the system's temporary directory (TMPDIR), never below /dev:
    // a harness writes no file among the machine's devices.
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-fuzz-").string() + kind + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("fuzz harness: temporary directory");
        std::abort();
    }
    return pattern;
}

}  // namespace

void Finding(const char *what) {
    std::fprintf(stderr, "\n==FUZZ FINDING== %s\n", what);
    std::fflush(stderr);
    std::abort();
}

int RunReader(const std::function<void()> &reader) {
    static bool hooksInstalled = false;
    if (!hooksInstalled) {
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
        VelkSetExitHook(ThrowOnExit);
        hooksInstalled = true;
    }
    g_blocks.Clear();
    g_openFileCount = 0;
    g_openDirCount = 0;
    g_readerThread = pthread_self();
    g_watching = true;
    int outcome = -1;
    ChangeDirectory(g_scratch);
    try {
        reader();
    } catch (const ExitThrown &exit) {
        outcome = exit.code;
    }
    ChangeDirectory(g_home);
    if (outcome >= 0) {
        // What the exit would have released: open files first (their buffers
        // are among the blocks), then every block still allocated.
        while (g_openFileCount > 0) __real_fclose(g_openFiles[--g_openFileCount]);
        while (g_openDirCount > 0) __real_closedir(g_openDirs[--g_openDirCount]);
        g_watching = false;
        WS = nullptr;
        g_blocks.ForEach([](void *block) { std::free(block); });
    } else {
        // The program's own release of the records; its fclose passes through
        // the wrapper below, which forgets the file.
        ::FreeWorkspace();
        g_watching = false;
        if (g_openFileCount > 0) Finding("a file opened by the reader is still open after a normal return");
        if (g_openDirCount > 0) Finding("a directory opened by the reader is still open after a normal return");
    }
    return outcome;
}

void EnterScratchDirectory() {
    if (!g_scratch.empty()) return;
    char *home = getcwd(nullptr, 0);
    if (home == nullptr) {
        std::perror("fuzz harness: working directory");
        std::abort();
    }
    g_home = home;
    std::free(home);
    g_scratch = MakeTempDir("work");
    std::atexit(RemoveScratch);
    // Buffers of the standard streams that the C library would otherwise
    // allocate on first use, possibly while a reader runs: after an exit that
    // block would be freed with the reader's.
    static char inBuffer[BUFSIZ], outBuffer[BUFSIZ];
    std::setvbuf(stdin, inBuffer, _IOFBF, sizeof inBuffer);
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
}

const char *Installation() {
    if (g_installation.empty()) {
        g_installation = MakeTempDir("inst");
        const std::filesystem::path config = std::filesystem::path(g_installation) / "config";
        std::filesystem::create_directories(config);
        std::filesystem::copy(std::filesystem::path(VELK_SOURCE_DIR) / "config", config,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        FILE *keys = __real_fopen((config / "VELKrate.keys").c_str(), "w");
        if (keys == nullptr) {
            std::perror("fuzz harness: key file");
            std::abort();
        }
        std::fprintf(keys, "INPUT_KEY %s\nRESULT_KEY %s\n", kInputKey, kResultKey);
        __real_fclose(keys);
    }
    return g_installation.c_str();
}

void WriteFile(const char *name, const std::string &bytes) {
    const std::string path = ScratchPath(name);
    FILE *file = __real_fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::abort();
    }
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    __real_fclose(file);
}

void RemoveFile(const char *name) { unlink(ScratchPath(name).c_str()); }

void ClearScratch() {
    if (g_scratch.empty()) return;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(g_scratch, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

bool WriteNamedFile(const std::string &part) {
    const size_t newline = part.find('\n');
    const std::string name = part.substr(0, newline);
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos) return false;
    size_t slashes = 0;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (c == '/')
            slashes++;
        else if (!plain)
            return false;
    }
    if (slashes > 1 || name.front() == '/' || name.back() == '/') return false;
    if (slashes == 1) mkdir(ScratchPath(name.substr(0, name.find('/')).c_str()).c_str(), 0700);
    // The name may clash with an earlier part (a file where a directory is wanted).
    FILE *file = __real_fopen(ScratchPath(name.c_str()).c_str(), "wb");
    if (file == nullptr) return false;
    if (newline != std::string::npos && newline + 1 < part.size())
        std::fwrite(part.data() + newline + 1, 1, part.size() - newline - 1, file);
    __real_fclose(file);
    return true;
}

std::vector<std::string> SplitParts(const uint8_t *data, size_t size, size_t maxParts) {
    std::vector<std::string> parts;
    const std::string all(reinterpret_cast<const char *>(data), size);
    const size_t separatorLength = std::strlen(kPartSeparator);
    size_t start = 0;
    while (parts.size() + 1 < maxParts) {
        const size_t at = all.find(kPartSeparator, start);
        if (at == std::string::npos) break;
        parts.push_back(all.substr(start, at - start));
        start = at + separatorLength;
    }
    parts.push_back(all.substr(start));
    return parts;
}

}  // namespace fuzz

extern "C" FILE *__wrap_fopen(const char *path, const char *mode) {
    FILE *file = __real_fopen(path, mode);
    fuzz::RememberFile(file);
    return file;
}

extern "C" FILE *__wrap_fopen64(const char *path, const char *mode) {
    FILE *file = __real_fopen64(path, mode);
    fuzz::RememberFile(file);
    return file;
}

extern "C" FILE *__wrap_fdopen(int fd, const char *mode) {
    FILE *file = __real_fdopen(fd, mode);
    fuzz::RememberFile(file);
    return file;
}

extern "C" int __wrap_fclose(FILE *file) {
    fuzz::ForgetFile(file);
    return __real_fclose(file);
}

extern "C" DIR *__wrap_opendir(const char *path) {
    DIR *dir = __real_opendir(path);
    fuzz::RememberDir(dir);
    return dir;
}

extern "C" int __wrap_closedir(DIR *dir) {
    fuzz::ForgetDir(dir);
    return __real_closedir(dir);
}

// A request above 64 MB (8 million values, far more than any crash-test
// channel holds) fails as on a machine without that memory: the program's
// allocators then take their own exhaustion exit (message, exit code 1),
// which is their designed answer to a count they cannot hold. Larger requests
// would otherwise be reported as out-of-memory by libFuzzer, or take long
// enough to pass for hangs. A smaller quarantine keeps the memory that the
// short runs churn through in place (use after free is still caught for the
// last 64 MB freed).
extern "C" const char *__asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=64:quarantine_size_mb=64";
}
