/*
 * Checks which of the computer's addresses are listed and that writing to a closed peer does not
 * end the process. The address test links an ifaddrs list by hand for exact results, then asks
 * get_host_addr about the real interfaces with looser checks. The signal test works on a local
 * socket pair between socket_startup and socket_cleanup.
 */
#include "device/socket_layer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

TEST(socket_layer, host_addresses_are_up_ipv4_and_not_loopback)
{
    struct entry { const char* name; int family; const char* address; unsigned flags; };
    const entry entries[] = {
        {"lo", AF_INET, "127.0.0.1", IFF_UP | IFF_LOOPBACK},
        {"eth0", AF_INET, "127.0.0.5", IFF_UP},
        {"eth1", AF_INET, "127.0.0.6", 0},
        {"eth2", AF_INET6, nullptr, IFF_UP},
        {"wlan0", AF_INET, "127.0.0.7", IFF_UP | IFF_BROADCAST},
        {"tun0", AF_INET, nullptr, IFF_UP},
    };
    constexpr std::size_t n = sizeof entries / sizeof entries[0];
    // Zeroed nodes leave the ifa_addr of tun0 null, a case the filter has to skip.
    ifaddrs nodes[n] = {};
    sockaddr_in addrs[n] = {};
    sockaddr_in6 addr6 = {};
    addr6.sin6_family = AF_INET6;
    for (std::size_t i = 0; i < n; ++i) {
        nodes[i].ifa_name = const_cast<char*>(entries[i].name);
        nodes[i].ifa_flags = entries[i].flags;
        nodes[i].ifa_next = i + 1 < n ? &nodes[i + 1] : nullptr;
        if (entries[i].family == AF_INET6) {
            nodes[i].ifa_addr = reinterpret_cast<sockaddr*>(&addr6);
        } else if (entries[i].address) {
            addrs[i].sin_family = AF_INET;
            inet_pton(AF_INET, entries[i].address, &addrs[i].sin_addr);
            nodes[i].ifa_addr = reinterpret_cast<sockaddr*>(&addrs[i]);
        }
    }
    // The old entry must be gone afterwards: the list is replaced, not appended to.
    std::vector<std::string> list{"stale"};
    host_addrs_of(nodes, list);
    EXPECT_EQ(list, (std::vector<std::string>{"127.0.0.5", "127.0.0.7"}));

    std::vector<std::string> real{"stale"};
    EXPECT_EQ(get_host_addr(real), 0);
    for (const auto& a : real)
        EXPECT_NE(a, "127.0.0.1");
}

TEST(socket_layer, a_send_to_a_closed_peer_fails_instead_of_ending_the_process)
{
    ASSERT_EQ(socket_startup(), 0);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // With this end closed, a write to the other raises SIGPIPE, whose default action ends the
    // process.
    close(pair[1]);
    const char byte = 'x';
    // Without MSG_NOSIGNAL, so only the ignored signal keeps the test alive.
    EXPECT_EQ(write(pair[0], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(pair[0]);
    EXPECT_EQ(socket_cleanup(), 0);
}
