#pragma once
// Handing work between a worker thread and the main thread.
//
// Workers run on Qt's global thread pool, which the application waits for when it ends, so a
// worker never outlives the objects of the main thread it may still hand results to.

#include <functional>

// Runs `work` on the main thread's event loop; from the main thread it runs later, not now.
// The work must check that whatever it touches still exists (capture a std::weak_ptr or a
// generation number), since the caller may be gone by then.
void performOnMainThread(std::function<void()> work);

// Starts `work` on a worker thread and returns without waiting.
void detachNewThread(std::function<void()> work);

bool isMainThread();
