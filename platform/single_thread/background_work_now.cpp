// The browser build has no threads (they would need a cross-origin-isolated page): background
// work is done at once, and its result is ready when the caller asks.
#include "platform/background_work.h"

std::future<bool> RunInBackground(std::function<bool()> work) {
    std::promise<bool> done;
    done.set_value(work());
    return done.get_future();
}
