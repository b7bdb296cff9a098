// Work the exports hand off while they go on drawing and pausing (writing a picture file): on the
// background thread, in the order handed off, where the build has threads; at once in the
// browser build, which has none.
#pragma once

#include <functional>
#include <future>

// Hands the work off and returns its result to come. Dropping the future does not wait for the
// work, so whatever the work uses must last until its result has been taken.
std::future<bool> RunInBackground(std::function<bool()> work);
