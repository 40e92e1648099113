// The socket layer for everything that talks to a camera: its start and end
// for the whole program, and the computer's own IPv4 addresses that
// discovery searches on. Free functions, any thread.
#pragma once

#include <string>
#include <vector>

struct ifaddrs;

// Makes a peer that resets a connection during a send fail that send with
// EPIPE instead of ending the process by SIGPIPE. Returns 0.
int socket_startup();
// The counterpart at exit. Returns 0.
int socket_cleanup();

// Fills `list` with the dotted IPv4 addresses of the interfaces that are up,
// loopback excluded, in the order the system lists them. Returns 0, or the
// errno of getifaddrs (logged "get_host_addr getifaddrs errno:%d") with the
// list empty.
int get_host_addr(std::vector<std::string>& list);
// The same over a given interface list (tests pass their own).
void host_addrs_of(const ifaddrs* interfaces, std::vector<std::string>& list);
