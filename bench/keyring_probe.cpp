// A stored password opened for the keyring figure, in a process of its own so that each
// opening is the first of its process, as the first one after Quorvel starts is:
//   keyring_probe protect SECRET   prints SECRET's stored form
//   keyring_probe open STORED      opens STORED and prints how long that took, in ms
// Fails when the password does not open.

#include "platform/protect.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "protect") == 0) {
        std::printf("%s", platform::Protect(argv[2]).c_str());
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "open") != 0)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    const platform::UnprotectResult opened = platform::UnprotectStored(argv[2]);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (opened.status != platform::UnprotectStatus::Opened)
        return 1;
    std::printf("%f", took.count());
    return 0;
}
