// Background work on threads; when no thread can be started the work is done at once.
#include "platform/background_work.h"

#include <system_error>

std::future<bool> RunInBackground(std::function<bool()> work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
    }
    std::promise<bool> done;
    done.set_value(work());
    return done.get_future();
}
