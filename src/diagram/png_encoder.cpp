#include "diagram/png_encoder.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/output_files.h"

namespace {

std::atomic<int> g_failedImages{0};

// Writes the rows (bottom row first, as read back) top first. Only plain
// locals live across the setjmp; returns 0 or 14030 after a libpng error.
int EncodeRows(png_structp png, png_infop info, FILE *file, const uint8_t *rgb, int32_t width, int32_t height) {
    if (setjmp(png_jmpbuf(png))) return 14030;
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_packing(png);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int32_t row = height - 1; row >= 0; --row) {
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(row) * rowBytes));
    }
    png_write_end(png, nullptr);
    return 0;
}

// Removes a partly written image, but only a regular file that is still the
// one that was opened (never a device or a file put in its place).
void RemovePartialFile(const std::string &path, const struct stat &opened) {
    struct stat now {};
    if (!S_ISREG(opened.st_mode)) return;
    if (lstat(path.c_str(), &now) != 0 || !S_ISREG(now.st_mode)) return;
    if (now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) return;
    unlink(path.c_str());
}

int DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u));
}

struct EncoderPool {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PngJob> queue;
    std::vector<PixelBuffer> spare;
    std::vector<std::thread> workers;
    int busy = 0;
    bool stopping = false;
    int threads = -1;  // -1: not chosen yet

    void Work() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) return;
            PngJob job = std::move(queue.front());
            queue.pop_front();
            ++busy;
            changed.notify_all();
            lock.unlock();
            EncodePngJob(job);
            lock.lock();
            --busy;
            spare.push_back(std::move(job.rgb));
            changed.notify_all();
        }
    }
};

EncoderPool &Pool() {
    static EncoderPool pool;
    return pool;
}

}  // namespace

int EncodePngJob(PngJob &job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    int result = 0;
    if (png == nullptr)
        result = 14010;
    else if (info == nullptr)
        result = 14020;
    else
        result = EncodeRows(png, info, job.file, job.pixels, job.width, job.height);
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    const bool written = FinishOutputFile(job.file);
    job.file = nullptr;
    if (result == 0 && !written) result = 14030;
    if (result == 0) return 0;
    NoteFailedPng();
    RemovePartialFile(job.path, job.opened);
    // libpng's own message does not name the file. One write, so that the
    // lines of several workers do not mix.
    if (result == 14030) std::fputs(("Error: Can't write file " + job.path + "\n").c_str(), stderr);
    return result;
}

void NoteFailedPng() { ++g_failedImages; }

int TakeFailedPngCount() { return g_failedImages.exchange(0); }

void SetPngEncoderThreads(int threads) { Pool().threads = threads < 0 ? -1 : threads; }

int PngEncoderThreads() {
    EncoderPool &pool = Pool();
    if (pool.threads < 0) pool.threads = DefaultThreads();
    return pool.threads;
}

void StartPngEncoders() {
    EncoderPool &pool = Pool();
    const int threads = PngEncoderThreads();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (!pool.workers.empty()) return;
    pool.stopping = false;
    for (int i = 0; i < threads; ++i) pool.workers.emplace_back([&pool] { pool.Work(); });
}

bool PngEncodersRunning() { return !Pool().workers.empty(); }

PixelBuffer TakePngBuffer(size_t bytes) {
    EncoderPool &pool = Pool();
    PixelBuffer buffer;
    {
        // The smallest spare that fits, so the small pictures do not hold
        // the big buffers; when none fits, one spare that is too small goes,
        // which keeps the number of buffers that of the pictures in flight.
        std::lock_guard<std::mutex> lock(pool.mutex);
        auto best = pool.spare.end();
        for (auto it = pool.spare.begin(); it != pool.spare.end(); ++it) {
            if (it->capacity >= bytes && (best == pool.spare.end() || it->capacity < best->capacity)) best = it;
        }
        if (best == pool.spare.end() && !pool.spare.empty()) best = pool.spare.begin();
        if (best != pool.spare.end()) {
            buffer = std::move(*best);
            pool.spare.erase(best);
        }
    }
    if (buffer.capacity < bytes) {
        buffer.bytes.reset();
        buffer.bytes = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        buffer.capacity = bytes;
    }
    return buffer;
}

void SubmitPngJob(PngJob &&job) {
    EncoderPool &pool = Pool();
    std::unique_lock<std::mutex> lock(pool.mutex);
    // Two waiting pictures keep every worker fed (a picture is drawn several
    // times faster than it is compressed); each one holds its read-back, and
    // a longer queue only adds memory (about 2.4 MB a big picture).
    const size_t limit = 2;
    pool.changed.wait(lock, [&] { return pool.queue.size() < limit; });
    pool.queue.push_back(std::move(job));
    pool.changed.notify_all();
}

void FinishPngEncoders() {
    EncoderPool &pool = Pool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.stopping = true;
    }
    pool.changed.notify_all();
    for (std::thread &worker : pool.workers) worker.join();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.workers.clear();
    pool.spare.clear();
    pool.spare.shrink_to_fit();
    pool.stopping = false;
}
