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
// malformed; keys is then cleared. The caller opens the file, so that only a
// regular file is read (a FIFO there would block the program). Every line
// must be exactly a key line with its line end (LF, CR LF, or none on the
// last line; a carriage return that is the file's last byte ends the last
// line): a null byte or a carriage return anywhere else makes the file
// malformed, like any other character that has no place there. Two keys
// that DES would treat as the same (they differ at most in the lowest bit of
// each byte) count as malformed: a file enciphered for the rating program
// would then be readable by the tool.
int VelkReadKeyFile(FILE *file, VelkKeys *keys);
