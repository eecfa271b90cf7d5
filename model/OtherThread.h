#pragma once
// Work done beside the caller on one more thread.

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

// Runs work on another thread, or here when no thread can be started. An exception thrown by the
// work (out of memory) comes back to the caller at join() instead of ending the program.
class OtherThread {
public:
    template <class Work>
    explicit OtherThread(Work work) {
        try {
            thread_ = std::thread([this, work]() mutable {
                try {
                    work();
                } catch (...) {
                    failure_ = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            work();
        }
    }
    ~OtherThread() {
        if (thread_.joinable()) thread_.join();
    }
    OtherThread(const OtherThread&) = delete;
    OtherThread& operator=(const OtherThread&) = delete;
    void join() {
        if (thread_.joinable()) thread_.join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    std::thread thread_;
    std::exception_ptr failure_;
};
