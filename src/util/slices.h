// Work over many independent items (the employees of a run over a whole
// service) shared among the machine's processors.
#pragma once
#include <cstddef>
#include <functional>

namespace misthos {

// Runs work(begin, end) over [0, count) cut into slices of at least
// `minimumSlice` items, each on a thread of its own (one per processor, 8
// at most; the calling thread takes the first, and the rest when no thread
// can be had). Every slice has ended when it returns; an exception of a
// slice is rethrown then, that of the earliest slice that threw.
void forEachSlice(std::size_t count, std::size_t minimumSlice,
                  const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace misthos
