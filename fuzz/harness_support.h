// Shared machinery of the fuzzing harnesses.
//
// The rating program ends on bad input through VelkExit. Here that exit is
// turned into an exception that comes back to the harness, so an expected
// "Error: ..." is an ordinary outcome and only crashes, hangs, leaks and
// sanitizer reports are findings.
//
// Memory: the program keeps its records until the process ends, and an exit
// leaves whatever the reader held at that moment. A harness therefore runs
// the reader inside RunReader, which watches every allocation and every file
// opened during the call:
//   - after an exit, the files still open are closed and every block still
//     allocated is freed (the process exit would have released them);
//   - after a normal return, the records hanging off WS are freed by the
//     records' own FreeWorkspace and the harness frees what the reader handed back; a file
//     still open is a finding, and anything else still allocated is left for
//     LeakSanitizer to judge (memory a reader keeps in a static stays
//     reachable and is not reported).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// Runs the reader. Returns -1 after a normal return, else the exit code that
// the reader passed to VelkExit.
int RunReader(const std::function<void()> &reader);

// A fresh scratch directory, the working directory of the reader while
// RunReader runs it; WriteFile and RemoveFile work there.
void EnterScratchDirectory();
void WriteFile(const char *name, const std::string &bytes);
void RemoveFile(const char *name);
// Empties the scratch directory, so that no file of an earlier input remains.
void ClearScratch();
// Writes a part that names its own file: its first line is the name (letters,
// digits, '_', '-' and '.', at most one directory level, no ".."), the rest
// is the content. Returns false, writing nothing, for a name that does not fit.
bool WriteNamedFile(const std::string &part);

// An installation directory made once per process: config/ holds copies of
// the repository's shipped configuration and a key file of the harness's own
// (kInputKey, kResultKey). Returns its absolute path.
inline constexpr const char kInputKey[] = "In-Key#1";
inline constexpr const char kResultKey[] = "Out*Ky22";
const char *Installation();

// Splits an input into at most maxParts parts at the separator line
// kPartSeparator; the last part takes the rest.
inline constexpr const char kPartSeparator[] = "\n#PART#\n";
std::vector<std::string> SplitParts(const uint8_t *data, size_t size, size_t maxParts);

// Ends the process with a finding (a reader broke a rule that no sanitizer
// watches, such as a file left open or a return value out of range).
[[noreturn]] void Finding(const char *what);

}  // namespace fuzz
