#pragma once
// A call that must return: one that waits for itself (a lock its own thread
// holds, a release waiting for the call it is made from) would hang, which
// ends the program with a message rather than the suite by its time-out.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

inline int mustReturn(const char *what, const std::function<int()> &call)
{
    std::atomic<bool> done{false};
    std::atomic<int> result{0};
    std::thread caller([&] {
        result = call();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!done) {
        std::fprintf(stderr, "%s did not return: it waits for itself\n", what);
        std::_Exit(1);
    }
    caller.join();
    return result;
}
