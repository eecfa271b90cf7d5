#include "FieldPool.h"

#include <sys/mman.h>

#include <array>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 256;  // bigger requests go to operator new
constexpr std::size_t kChunk = std::size_t(8) << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kLargest / kGranule + 1> freeLists{};
    char* cursor = nullptr;
    char* end = nullptr;

    void* carve(std::size_t size) {
        if (static_cast<std::size_t>(end - cursor) < size) {
            void* chunk =
                ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (chunk == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            ::madvise(chunk, kChunk, MADV_HUGEPAGE);
#endif
            cursor = static_cast<char*>(chunk);
            end = cursor + kChunk;
        }
        void* p = cursor;
        cursor += size;
        return p;
    }
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: fields may outlive static destruction
    return *p;
}

std::size_t roundUp(std::size_t bytes) {
    return (bytes + kGranule - 1) / kGranule * kGranule;
}

}  // namespace

void* fieldPoolAllocate(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t size = roundUp(bytes);
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    FreeBlock*& head = p.freeLists[size / kGranule];
    if (head) {
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    return p.carve(size);
}

void fieldPoolFree(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    const std::size_t size = roundUp(bytes);
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.freeLists[size / kGranule];
    p.freeLists[size / kGranule] = b;
}
