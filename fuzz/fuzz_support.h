// What the three fuzz harnesses share: how a broken invariant is reported,
// a cursor over the fuzz data, the locale of a run, and the watch that fails
// a run when the library allocates.
//
// The harnesses build two ways: with clang's libFuzzer and sanitizers
// (scripts/fuzz.sh), and with the ordinary toolchain as replay programs that
// run every stored input on each build (fuzz/CMakeLists.txt).
#pragma once

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A broken invariant aborts the run: libFuzzer records the input as a crash,
// and a replay program fails its test.
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : fuzz_fail(#condition, __FILE__, __LINE__))

[[noreturn]] inline void fuzz_fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

// Reads the fuzz data front to back; past its end every byte reads as 0, so
// a short input still yields a complete set of values.
struct FuzzBytes {
    const uint8_t *data;
    size_t size;
    size_t pos;
};

inline uint8_t fuzz_byte(FuzzBytes *bytes)
{
    return bytes->pos < bytes->size ? bytes->data[bytes->pos++] : 0;
}

inline uint32_t fuzz_u32(FuzzBytes *bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(fuzz_byte(bytes)) << (8 * i);
    return value;
}

inline uint64_t fuzz_u64(FuzzBytes *bytes)
{
    uint64_t low = fuzz_u32(bytes);
    return low | uint64_t(fuzz_u32(bytes)) << 32;
}

// Runs use either the C locale or a UTF-8 one (where the formats' bytes 0x80
// and above form multibyte characters). The run-time loads a locale's
// conversion tables lazily and allocates while doing so: that happens here,
// before the library is called, so the allocation watch only sees the
// library's own allocations.
inline void fuzz_use_locale(bool utf8)
{
    static int current = -1;
    if (current == int(utf8))
        return;
    current = int(utf8);
    if (!utf8 || (!std::setlocale(LC_ALL, "C.UTF-8") && !std::setlocale(LC_ALL, "C.utf8")))
        std::setlocale(LC_ALL, "C");
    char sample[] = "\xc3\xa9 1.5 x";
    std::mblen(nullptr, 0);
    FUZZ_CHECK(std::mblen(sample, sizeof sample) != 0);
    volatile double warm = std::strtod(sample + 3, nullptr);
    (void)warm;
}

// Allocation watch. Under a sanitizer's allocator (the libFuzzer build, the
// sanitized CMake build) every malloc and free of the process passes through
// hooks; the hooks count those made on this thread while the library runs.
// Elsewhere (plain builds, Windows) the watch sees nothing and never fails;
// the allocation test of the test suite covers those builds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARV_FUZZ_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
#define TARV_FUZZ_ALLOCATION_HOOKS 1
#endif

struct AllocationWatch {
    bool watching;
    long allocations;
};

inline AllocationWatch &fuzz_allocation_watch()
{
    static thread_local AllocationWatch watch{false, 0};
    return watch;
}

#if defined(TARV_FUZZ_ALLOCATION_HOOKS)
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void *, size_t), void (*free_hook)(const volatile void *));

inline void fuzz_on_malloc(const volatile void *, size_t)
{
    AllocationWatch &watch = fuzz_allocation_watch();
    if (watch.watching)
        ++watch.allocations;
}

inline void fuzz_on_free(const volatile void *pointer)
{
    AllocationWatch &watch = fuzz_allocation_watch();
    if (watch.watching && pointer != nullptr)
        ++watch.allocations;
}
#endif

inline void fuzz_watch_allocations()
{
#if defined(TARV_FUZZ_ALLOCATION_HOOKS)
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(fuzz_on_malloc, fuzz_on_free) != 0;
    (void)installed;
#endif
    AllocationWatch &watch = fuzz_allocation_watch();
    watch.allocations = 0;
    watch.watching = true;
}

// Ends the watch; fails the run when the library allocated or freed.
inline void fuzz_check_no_allocation()
{
    AllocationWatch &watch = fuzz_allocation_watch();
    watch.watching = false;
    FUZZ_CHECK(watch.allocations == 0);
}

// FNV-1a over a run's observable events, to compare two runs of one input.
inline uint64_t fuzz_mix(uint64_t hash, int64_t value)
{
    for (int i = 0; i < 8; ++i) {
        hash ^= uint8_t(uint64_t(value) >> (8 * i));
        hash *= 0x100000001b3ull;
    }
    return hash;
}

constexpr uint64_t FUZZ_HASH_START = 0xcbf29ce484222325ull;

// The entry point libFuzzer and the replay programs call. Built with
// TARV_FUZZ_THREADS (and ThreadSanitizer), every input runs on two threads
// at once, each with its own streams and destinations, so that any state two
// calls of the library share shows up as a data race. The locale is chosen
// before the threads start: setlocale itself is not safe to race. Coverage
// then comes from fuzz/race_feedback.cpp, on this thread alone.
#if defined(TARV_FUZZ_THREADS)
#include <thread>
extern "C" void fuzz_race_feedback(const uint8_t *data, size_t size);
#define TARV_FUZZ_ENTRY(run_input, wants_utf8)                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)     \
    {                                                                          \
        fuzz_use_locale(wants_utf8(data, size));                               \
        std::thread other(run_input, data, size);                              \
        run_input(data, size);                                                 \
        other.join();                                                          \
        fuzz_race_feedback(data, size);                                        \
        return 0;                                                              \
    }
#else
#define TARV_FUZZ_ENTRY(run_input, wants_utf8)                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)     \
    {                                                                          \
        static_cast<void>(wants_utf8);                                         \
        run_input(data, size);                                                 \
        return 0;                                                              \
    }
#endif
