#include "textrules/byte_order_mark.h"

#include <cstring>

namespace textrules {

std::size_t ByteOrderMarkLength(const char *text, std::size_t length) {
    if (length >= kByteOrderMarkLength && std::memcmp(text, kByteOrderMark, kByteOrderMarkLength) == 0) {
        return kByteOrderMarkLength;
    }
    return 0;
}

}  // namespace textrules
