/*
 * Cuts the range into near-equal slices, runs them on the calling thread and up to seven others,
 * and joins those before rethrowing the first stored failure.
 */
#include "util/slices.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace misthos {

void forEachSlice(std::size_t count, std::size_t minimumSlice,
                  const std::function<void(std::size_t begin, std::size_t end)>& work) {
    constexpr std::size_t kMostSlices = 8;
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t slices =
        std::min({processors, kMostSlices, count / std::max<std::size_t>(minimumSlice, 1)});
    if (slices <= 1) {
        if (count > 0) work(0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(slices);
    auto runSlice = [&](std::size_t s) {
        try {
            // Neighbours share a bound, so no item is missed or done twice: 200 items in 3 slices
            // give 0-66, 66-133 and 133-200.
            work(count * s / slices, count * (s + 1) / slices);
        } catch (...) {
            // An exception leaving a thread's function would end the process; each slice fills
            // only its own slot, so no lock is needed.
            failures[s] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(slices - 1);
    std::size_t started = 1;
    for (; started < slices; ++started) {
        try {
            threads.emplace_back(runSlice, started);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the rest here
        }
    }
    runSlice(0);
    for (std::size_t s = started; s < slices; ++s) runSlice(s);
    for (auto& thread : threads) thread.join();
    for (const auto& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace misthos
