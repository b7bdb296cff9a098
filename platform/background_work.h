// Work the exports hand off while they go on drawing and pausing (writing a picture file): on the
// background thread, in the order handed off, where the build has threads; at once in the
// browser build, which has none.
#pragma once

#include <functional>
#include <future>

// Starts the work and returns its result to come.
std::future<bool> RunInBackground(std::function<bool()> work);
