// The two DES keys of the installation, read from <installation>/config/VELKrate.keys
// so that no key is part of the programs. The file has two lines,
// "INPUT_KEY " and "RESULT_KEY " each followed by exactly 8 printable ASCII
// characters (0x21 to 0x7E), in either order.
#pragma once

#include <cstdio>
#include <string>

struct VelkKeys {
    char inputKey[9];   // parameter files: written by VELKrate_encrypt -e, read by VELKrate
    char resultKey[9];  // result files: written by VELKrate, read by VELKrate_encrypt -d
};

// "<installDir>/config/VELKrate.keys"
std::string VelkKeyFilePath(const char *installDir);

// Reads the open key file (the file at VelkKeyFilePath) and closes it.
// Returns 0 and fills keys, or -1 when file is null, cannot be read or is
// malformed; keys is then cleared, and *fault (when given) says what is
// wrong, naming the line (empty for a null file). The caller opens the file,
// so that only a regular file is read (a FIFO there would block the program).
// The first two lines are the key lines, in either order; a byte-order mark
// before the first, blanks and tabs at the end of a line, and blank lines
// after the two are read past. Line ends are LF or CR LF (a run of carriage
// returns before the line feed, or a single one as the file's last byte); a
// null byte or any other carriage return makes the file malformed. Two keys
// that DES would treat as the same (they differ at most in the lowest bit of
// each byte) count as malformed: a file enciphered for the rating program
// would then be readable by the tool.
int VelkReadKeyFile(FILE *file, VelkKeys *keys, std::string *fault = nullptr);

// "Error: Can't read key file <path>", followed by ": " and the fault when
// the fault is not empty.
std::string VelkKeyFileMessage(const std::string &path, const std::string &fault);
