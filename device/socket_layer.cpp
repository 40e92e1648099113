#include "device/socket_layer.h"

#include "core/log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

int socket_startup()
{
    // Every send also passes MSG_NOSIGNAL; ignoring the signal covers the
    // libraries that write to sockets themselves (libssh2).
    std::signal(SIGPIPE, SIG_IGN);
    return 0;
}

int socket_cleanup()
{
    return 0;
}

void host_addrs_of(const ifaddrs* interfaces, std::vector<std::string>& list)
{
    list.clear();
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            list.emplace_back(text);
    }
}

int get_host_addr(std::vector<std::string>& list)
{
    list.clear();
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        const int err = errno;
        log_printf("get_host_addr getifaddrs errno:%d", err);
        return err;
    }
    host_addrs_of(interfaces, list);
    freeifaddrs(interfaces);
    return 0;
}
