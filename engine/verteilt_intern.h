#pragma once
// Independent pieces of one piece of work spread over a few threads.

#include <functional>

namespace zv::index {

// Runs aufgabe(0 … n-1), each once, on up to `threads` threads (0: one per
// core, at most 8); the calling thread works too. The first error is thrown
// once every thread has stopped, so a lost piece can never pass for an empty one.
void _verteilt(int n, const std::function<void(int)>& aufgabe, int threads = 0);

// The number of threads _verteilt uses for `threads` = 0.
int _verteilt_threads();

}  // namespace zv::index
