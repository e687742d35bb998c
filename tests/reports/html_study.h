// A small hand-built study for the HTML report tests: a VELK load case with
// two signals and three data files, a load case of two subloadcases (VELK and
// ISO/TS 18571), an ISO 9790 load case and an ISO/TS 18571 load case, with the
// shipped drawing colours and milliseconds as output time unit.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "control/records.h"

namespace html_test {

// The repository root: an installation directory with the shipped templates.
std::filesystem::path SourceRoot();

// Replaces a text field of the records, freeing the old text.
void SetText(char *&field, const char *text);

// Makes a fresh workspace (earlier ones stay reachable for the process).
void NewWorkspace();

// Colour table white, black, red, green, blue, magenta, lightgreen, lightred;
// curve colours blue, green, magenta; experiment blue, simulation red,
// reference green, inner lightgreen, outer lightred.
void SetDrawingConfig();

// Output time unit: scale 0.001 (ms) or 1 (s).
void SetTimeScale(double scale);

Loadcase *AddLoadcase(Loadcase *&array, int32_t &count, const char *name, const char *description, double weight,
                      int method);
Signal *AddSignal(Loadcase &loadcase, const char *name);
// Data files whose curves carry the labels, one curve per signal of the
// (sub)load case; the simulation curve of every signal is the last file's.
void AddDatafiles(Loadcase &loadcase, std::initializer_list<const char *> labels);

// The whole study described above.
void BuildStudy();

// The date that the golden pages show: 5 December 2026, noon local time.
std::time_t FixedTime();

// Everything the file holds.
std::string ReadAll(const std::filesystem::path &path);
// What a writer puts into a FILE, captured.
class Capture {
public:
    Capture();
    ~Capture();
    FILE *file() const { return file_; }
    std::string text();

private:
    char *buffer_ = nullptr;
    size_t size_ = 0;
    FILE *file_ = nullptr;
};

}  // namespace html_test
