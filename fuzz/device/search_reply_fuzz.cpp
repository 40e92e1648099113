// Feeds arbitrary datagrams to discovery's reply reader. The bytes sit in a
// buffer of exactly their size, so a read past the datagram trips ASan.
#include "device/device_search.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > k_search_reply_capacity)
        return 0;
    std::unique_ptr<char[]> datagram(new char[size ? size : 1]);
    std::copy(data, data + size, datagram.get());
    std::string ip;
    (void)parse_search_reply(std::string_view(datagram.get(), size), ip);
    return 0;
}
