// A password as long as a command line may give one: 300 characters of every
// printable kind, blanks and quotes among them, past every length that one
// byte or a small fixed buffer could hold.
#pragma once

#include <string>

namespace velk_test {

inline std::string LongPassword() {
    std::string password;
    for (int i = 0; i < 300; ++i) password += static_cast<char>(0x20 + (i * 7) % 95);
    return password;
}

}  // namespace velk_test
