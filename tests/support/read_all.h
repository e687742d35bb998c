// The rest of an open stream (a file or a pipe) as one text.
#pragma once

#include <cstdio>
#include <string>

namespace velk_test {

inline std::string ReadAll(std::FILE *stream) {
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
    return text;
}

}  // namespace velk_test
