#pragma once
// Memory for GEDCOM lines. A large file holds millions of small fields; taking them from big
// blocks (backed by huge pages where the system allows) instead of one allocation each makes
// reading several times faster and stops the page-fault storm. Freed blocks are kept for reuse.

#include <cstddef>
#include <memory>
#include <utility>

void* fieldPoolAllocate(std::size_t bytes);
void fieldPoolFree(void* p, std::size_t bytes) noexcept;

template <class T>
struct FieldPoolAllocator {
    using value_type = T;
    FieldPoolAllocator() = default;
    template <class U>
    FieldPoolAllocator(const FieldPoolAllocator<U>&) {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= 8, "the pool hands out blocks aligned to 8 bytes");
        return static_cast<T*>(fieldPoolAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { fieldPoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const FieldPoolAllocator<U>&) const {
        return true;
    }
};

// make_shared for fields, from the pool.
template <class T, class... Args>
std::shared_ptr<T> makePooled(Args&&... args) {
    return std::allocate_shared<T>(FieldPoolAllocator<T>(), std::forward<Args>(args)...);
}
