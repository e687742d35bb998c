// PNG files of the image pass, compressed by a small pool of worker threads
// while the next picture is drawn. The drawing stays on the one context (the
// calling thread); only finished read-backs and their open files are handed
// over, so every file comes out byte for byte as one thread would write it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Read-back pixels of a queued job: recycled from finished jobs and never
// zero-filled (the read-back writes every byte that is encoded).
struct PixelBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
};

struct PngJob {
    FILE *file = nullptr;        // open for writing; closed by the encoder
    std::string path;            // for removing a partial file
    struct stat opened {};       // the file as opened
    const uint8_t *pixels = nullptr;  // width × height × 3, bottom row first (as read back)
    PixelBuffer rgb;             // owns the pixels of a queued job
    int32_t width = 0;
    int32_t height = 0;
};

// Writes the job's rows top first as an 8-bit RGB PNG at level 9 and closes
// its file: 0, 14010/14020 (libpng structures), 14030 (libpng write error, a
// failed write or close: "Error: Can't write file %s" on stderr). A file not
// written is counted (TakeFailedPngCount) and removed when it is still the
// regular file that was opened.
int EncodePngJob(PngJob &job);

// Counts an image that was not written (also one whose file could not be
// opened); the count is shared by the workers and the drawing thread.
void NoteFailedPng();
// The images not written since the last call; the count starts again at 0.
int TakeFailedPngCount();

// Worker threads for the pass; 0 encodes in the calling thread, a negative
// count restores the default (one less than the cores, at most 8). Takes
// effect at the next StartPngEncoders.
void SetPngEncoderThreads(int threads);
// The count the next StartPngEncoders starts.
int PngEncoderThreads();

// Starts the workers (none for a count of 0); running workers are kept.
void StartPngEncoders();
// True while workers run: WritePNG then hands its jobs to them.
bool PngEncodersRunning();
// A buffer of at least `bytes` for the next job's read-back, recycled from
// finished jobs (a pass allocates about one per picture in flight).
PixelBuffer TakePngBuffer(size_t bytes);
// Queues a job; waits while the queue is full.
void SubmitPngJob(PngJob &&job);
// Waits until every queued file is written and ends the workers.
void FinishPngEncoders();
