// Background work on one thread that lives as long as the program and takes the work in the
// order it was handed off. A thread started for each piece of work was often put on the busy
// processor of the thread that started it and began its work milliseconds late, which the
// sprite sheet's export waits for; a thread already waiting is woken on an idle processor at
// once. When no thread can be started the work is done at once.
#include "platform/background_work.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// The thread and its queue. It is made at the first hand-off and ends with the program, once
// the work handed to it is done.
struct BackgroundThread {
    BackgroundThread() {
        try {
            thread = std::thread([this] { TakeWork(); });
        } catch (const std::system_error&) {
        }
    }

    ~BackgroundThread() {
        if (!thread.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        woken.notify_one();
        thread.join();
    }

    void TakeWork() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            woken.wait(lock, [this] { return ending || !queue.empty(); });
            if (queue.empty()) return;
            std::packaged_task<bool()> work = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable woken;
    std::deque<std::packaged_task<bool()>> queue;
    bool ending = false;
    std::thread thread;
};

std::future<bool> RunInBackground(std::function<bool()> work) {
    static BackgroundThread background;
    std::packaged_task<bool()> task(std::move(work));
    std::future<bool> result = task.get_future();
    if (!background.thread.joinable()) {
        task();
        return result;
    }
    {
        const std::lock_guard<std::mutex> lock(background.mutex);
        background.queue.push_back(std::move(task));
    }
    background.woken.notify_one();
    return result;
}
