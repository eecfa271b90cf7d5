#pragma once
// Named notifications posted on the main thread to whoever observes them, such as
// "KinloomContentChange" after a component has changed record content.

#include <functional>
#include <string>
#include <vector>

struct Notification {
    std::string name;
    const void* object = nullptr;  // the poster; compared by identity only
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `observer` is a key for removal only. With `object` set, only posts by that object arrive.
    void addObserver(const void* observer, const std::string& name, Callback callback,
                     const void* object = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);

    // Observers added while a post runs do not receive it; observers removed during it no longer
    // do.
    void postNotificationName(const std::string& name, const void* object = nullptr);

private:
    struct Entry {
        unsigned long long id;
        const void* observer;
        std::string name;
        const void* object;
        Callback callback;
    };
    std::vector<Entry> entries_;
    unsigned long long nextId_ = 1;
};
