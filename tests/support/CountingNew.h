#pragma once
// Replaces the global operator new and delete of the one program that includes this header, from exactly one
// source file, to count heap allocations (aligned ones excepted). They take from malloc, so free releases them.

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvel::test {
inline std::atomic<long> allocationCount{0};
/// Allocations made so far by the whole program.
inline long Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}
}  // namespace korvel::test

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    korvel::test::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
