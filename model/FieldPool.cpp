#include "FieldPool.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kGranule = 8;    // fields hold nothing aligned wider than a pointer
constexpr std::size_t kLargest = 256;  // bigger requests go to operator new
constexpr std::size_t kChunk = std::size_t(8) << 20;
constexpr std::size_t kClasses = kLargest / kGranule + 1;

struct FreeBlock {
    FreeBlock* next;
};

// Each thread carves and recycles on its own, without a lock: reading a file on two threads
// takes millions of fields at once. A block freed on another thread than the one that carved it
// simply joins that thread's lists.
struct LocalPool {
    std::array<FreeBlock*, kClasses> freeLists{};
    char* cursor = nullptr;
    char* end = nullptr;
};

// What threads that ended left unused, for the others to take.
struct Orphans {
    std::mutex mutex;
    std::array<FreeBlock*, kClasses> freeLists{};
    std::atomic<bool> any{false};
};

Orphans& orphans() {
    static Orphans* o = new Orphans;  // never destroyed: fields may outlive static destruction
    return *o;
}

// Trivially destructible, so it stays usable while the program's statics are destroyed.
thread_local LocalPool local;

// Hands the thread's free blocks to the orphans when the thread ends.
struct LocalPoolReturn {
    ~LocalPoolReturn() {
        Orphans& o = orphans();
        std::lock_guard lock(o.mutex);
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* b = local.freeLists[c]) {
                local.freeLists[c] = b->next;
                b->next = o.freeLists[c];
                o.freeLists[c] = b;
            }
        }
        o.any = true;
    }
};

void watchThreadEnd() {
    static thread_local LocalPoolReturn atEnd;
    (void)atEnd;
}

FreeBlock* takeOrphans(std::size_t sizeClass) {
    Orphans& o = orphans();
    if (!o.any.load(std::memory_order_relaxed)) return nullptr;
    std::lock_guard lock(o.mutex);
    FreeBlock* taken = o.freeLists[sizeClass];
    o.freeLists[sizeClass] = nullptr;
    bool left = false;
    for (FreeBlock* b : o.freeLists) left = left || b;
    o.any = left;
    return taken;
}

void* carve(std::size_t size) {
    LocalPool& p = local;
    if (static_cast<std::size_t>(p.end - p.cursor) < size) {
        watchThreadEnd();
        void* chunk =
            ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (chunk == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(chunk, kChunk, MADV_HUGEPAGE);
#endif
        p.cursor = static_cast<char*>(chunk);
        p.end = p.cursor + kChunk;
    }
    void* block = p.cursor;
    p.cursor += size;
    return block;
}

std::size_t roundUp(std::size_t bytes) {
    return (bytes + kGranule - 1) / kGranule * kGranule;
}

}  // namespace

void* fieldPoolAllocate(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t size = roundUp(bytes);
    FreeBlock*& head = local.freeLists[size / kGranule];
    if (!head) head = takeOrphans(size / kGranule);
    if (head) {
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    return carve(size);
}

void fieldPoolFree(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    watchThreadEnd();
    const std::size_t size = roundUp(bytes);
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = local.freeLists[size / kGranule];
    local.freeLists[size / kGranule] = b;
}
