// VELKrate_encrypt: enciphers a plain file under a password for the rating
// program (input key), or deciphers a file that the rating program enciphered
// (result key). Messages go to stderr only; the exit code tells the outcome.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/input_files.h"
#include "base/output_files.h"
#include "crypt/des.h"
#include "crypt/encrypted_file.h"
#include "crypt/key_file.h"

namespace {

void Say(const std::string &text) {
    std::fputs(text.c_str(), stderr);
}

// An output whose input could not be read to its end is dropped: what was
// written is a whole number of blocks that no later reader could tell from a
// complete file. A regular file named directly is removed; one reached
// through the user's link is emptied, the link kept; a pipe or a device
// keeps what it was given.
void DropOutput(FILE *out, const char *name) {
    struct stat opened {}, named {};
    const bool regular = fstat(fileno(out), &opened) == 0 && S_ISREG(opened.st_mode);
    const bool namedDirectly = regular && lstat(name, &named) == 0 && S_ISREG(named.st_mode) &&
                               named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    if (regular && !namedDirectly) {
        std::fflush(out);
        [[maybe_unused]] const bool emptied = ftruncate(fileno(out), 0) == 0;  // nothing more to try
    }
    FinishOutputFile(out);
    if (namedDirectly) std::remove(name);
}

int Encipher(const char *plainName, const char *encryptedName, const char *password, const char *key) {
    // A regular file or a pipe, read once from front to back: a directory
    // would read as empty, a device would block or never end.
    FILE *in = OpenInputFileOrPipe(plainName, "rb");
    if (in == nullptr) {
        Say(std::string("Error: Can't open file ") + plainName + "\n");
        return 21;
    }
    FILE *out = OpenNamedOutputFile(encryptedName, in);
    if (out == nullptr) {
        std::fclose(in);
        Say(std::string("Error: Can't open file ") + encryptedName + "\n");
        return 22;
    }

    VelkEncryptHeader(out, key);
    VelkEncryptPassword(out, key, password);

    const unsigned char *keyBytes = reinterpret_cast<const unsigned char *>(key);
    unsigned char plain[8], cipher[8];
    size_t got;
    while ((got = std::fread(plain, 1, 8, in)) > 0) {
        if (got < 8) std::memset(plain + got, 0, 8 - got);
        des_encipher(plain, cipher, keyBytes);
        std::fwrite(cipher, 1, 8, out);
        if (got < 8) break;
    }
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed) {
        DropOutput(out, encryptedName);
        Say(std::string("Error: Can't open file ") + plainName + "\n");
        return 21;
    }
    // A write that failed (a full disk, a file-size limit) left the file cut
    // short: it fails as the output that could not be opened does.
    if (!FinishOutputFile(out)) {
        Say(std::string("Error: Can't write file ") + encryptedName + "\n");
        return 22;
    }
    return 0;
}

int Decipher(const char *encryptedName, const char *plainName, const char *password, const char *key) {
    const std::string cannotRead = std::string("Can't open file: ") + encryptedName + "\n";
    FILE *in = OpenInputFile(encryptedName, "rb");
    if (in == nullptr) {
        Say(cannotRead);
        return 11;
    }
    // Closes the input and ends with the code and message; a read that
    // failed on the way is told as what it is, not as a file of another kind.
    const auto fail = [&](int code, const std::string &message) {
        const bool readFailed = std::ferror(in) != 0;
        std::fclose(in);
        Say(readFailed ? cannotRead : message);
        return readFailed ? 11 : code;
    };
    if (!VelkDecryptHeader(in, key))
        return fail(12, std::string("Error: File ") + encryptedName +
                            " not encryped by VELKrate_encrypt or wrong password!\n");
    char *stored = VelkDecryptPassword(in, key, password);
    if (stored == nullptr) return fail(13, std::string("Error: wrong password for file: ") + encryptedName + " !\n");
    std::free(stored);
    // Deciphering stops at the first block that is not whole, so a file cut
    // inside its last block would give a cut text and a success.
    if (!VelkTextIsWholeBlocks(in))
        return fail(11, std::string("Error: File ") + encryptedName +
                            " is cut short: its text is not a whole number of 8-byte blocks!\n");

    FILE *out = OpenNamedOutputFile(plainName, in);
    if (out == nullptr) {
        std::fclose(in);
        Say(std::string("Error: Can't open file: ") + plainName + "\n");
        return 14;
    }

    const unsigned char *keyBytes = reinterpret_cast<const unsigned char *>(key);
    unsigned char cipher[8], plain[8];
    while (std::fread(cipher, 1, 8, in) == 8) {
        des_decipher(cipher, plain, keyBytes);
        const void *zero = std::memchr(plain, 0, 8);
        const size_t count = zero != nullptr ? static_cast<size_t>(static_cast<const unsigned char *>(zero) - plain) : 8;
        std::fwrite(plain, 1, count, out);
        if (zero != nullptr) break;  // the padding, or a zero byte that ends the text
    }
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed) {
        DropOutput(out, plainName);
        Say(cannotRead);
        return 11;
    }
    if (!FinishOutputFile(out)) {
        Say(std::string("Error: Can't write file: ") + plainName + "\n");
        return 14;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        Say("Encrypt: program -e 'plain file' 'encrypted file' password \n");
        Say("Decrypt: program -d 'encrypted file' 'plain file' password \n");
        return 1;
    }
    const bool encipher = std::strcmp(argv[1], "-e") == 0;
    if (!encipher && std::strcmp(argv[1], "-d") != 0) {
        Say("Encrypt: program -e 'plain file' password \n");
        Say("Decrypt: program -d 'encrypted file' password \n");
        return 2;
    }

    const char *installDir = std::getenv("INST_PATH");
    VelkKeys keys;
    FILE *keyFile = installDir != nullptr ? OpenInputFile(VelkKeyFilePath(installDir).c_str(), "rb") : nullptr;
    std::string keyFault;
    if (VelkReadKeyFile(keyFile, &keys, &keyFault) != 0) {
        Say(VelkKeyFileMessage(installDir != nullptr ? VelkKeyFilePath(installDir) : std::string("INST_PATH"),
                               keyFault) +
            "\n");
        return 3;
    }

    if (encipher) return Encipher(argv[2], argv[3], argv[4], keys.inputKey);
    return Decipher(argv[2], argv[3], argv[4], keys.resultKey);
}
