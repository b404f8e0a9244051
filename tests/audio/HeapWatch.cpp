#include "audio/HeapWatch.h"

namespace
{
thread_local int heapCallsOfThisThread = 0;
}

// JUCE's containers call malloc directly, so replacing operator new would miss most of what matters.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));

[[maybe_unused]] static const auto hooks =
    __sanitizer_install_malloc_and_free_hooks ([] (const volatile void*, size_t) { ++heapCallsOfThisThread; },
                                               [] (const volatile void*) { ++heapCallsOfThisThread; });

#elif defined(__GLIBC__)

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) noexcept
    {
        ++heapCallsOfThisThread;
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        ++heapCallsOfThisThread;
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size) noexcept
    {
        ++heapCallsOfThisThread;
        return __libc_realloc (block, size);
    }

    void free (void* block) noexcept
    {
        heapCallsOfThisThread += block != nullptr ? 1 : 0;
        __libc_free (block);
    }
}

#endif

namespace qelo::test
{
int countHeapCalls (const std::function<void()>& work)
{
    const auto before = heapCallsOfThisThread;
    work();
    return heapCallsOfThisThread - before;
}
} // namespace qelo::test
