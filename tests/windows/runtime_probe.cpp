// The DLL as a host sees it allocates nothing and takes no lock. A host can
// watch what a DLL calls in the run-time: this program rewrites the loaded
// tarvlib.dll's own import table, so that each function there that
// allocates or locks (msvcrt's malloc family and _lock, kernel32's critical
// sections and heaps) counts its calls before doing its work. It then runs
// every kind of conversion through the DLL, long float fields with far
// exponents first, on one thread and on eight, and expects a count of 0.
// msvcrt's strtod is counted the same way, which shows that the rewritten
// table is the one the DLL calls through.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tarvlib.h"

namespace {

std::atomic<long> allocation_calls{0};
std::atomic<long> lock_calls{0};
std::atomic<long> strtod_calls{0};

// One counting replacement for each imported function that may be watched,
// calling the run-time's own function it stands for.
void *(__cdecl *original_malloc)(size_t);
void *(__cdecl *original_calloc)(size_t, size_t);
void *(__cdecl *original_realloc)(void *, size_t);
void(__cdecl *original_free)(void *);
void(__cdecl *original_lock)(int);
void(__cdecl *original_unlock)(int);
void(WINAPI *original_enter)(LPCRITICAL_SECTION);
void(WINAPI *original_leave)(LPCRITICAL_SECTION);
BOOL(WINAPI *original_try_enter)(LPCRITICAL_SECTION);
void(WINAPI *original_initialize)(LPCRITICAL_SECTION);
LPVOID(WINAPI *original_heap_alloc)(HANDLE, DWORD, SIZE_T);
LPVOID(WINAPI *original_heap_realloc)(HANDLE, DWORD, LPVOID, SIZE_T);
BOOL(WINAPI *original_heap_free)(HANDLE, DWORD, LPVOID);
double(__cdecl *original_strtod)(const char *, char **);

void *__cdecl counting_malloc(size_t size)
{
    ++allocation_calls;
    return original_malloc(size);
}
void *__cdecl counting_calloc(size_t count, size_t size)
{
    ++allocation_calls;
    return original_calloc(count, size);
}
void *__cdecl counting_realloc(void *block, size_t size)
{
    ++allocation_calls;
    return original_realloc(block, size);
}
void __cdecl counting_free(void *block)
{
    ++allocation_calls;
    original_free(block);
}
void __cdecl counting_lock(int lock)
{
    ++lock_calls;
    original_lock(lock);
}
void __cdecl counting_unlock(int lock)
{
    ++lock_calls;
    original_unlock(lock);
}
void WINAPI counting_enter(LPCRITICAL_SECTION section)
{
    ++lock_calls;
    original_enter(section);
}
void WINAPI counting_leave(LPCRITICAL_SECTION section)
{
    ++lock_calls;
    original_leave(section);
}
BOOL WINAPI counting_try_enter(LPCRITICAL_SECTION section)
{
    ++lock_calls;
    return original_try_enter(section);
}
void WINAPI counting_initialize(LPCRITICAL_SECTION section)
{
    ++lock_calls;
    original_initialize(section);
}
LPVOID WINAPI counting_heap_alloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    ++allocation_calls;
    return original_heap_alloc(heap, flags, size);
}
LPVOID WINAPI counting_heap_realloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size)
{
    ++allocation_calls;
    return original_heap_realloc(heap, flags, block, size);
}
BOOL WINAPI counting_heap_free(HANDLE heap, DWORD flags, LPVOID block)
{
    ++allocation_calls;
    return original_heap_free(heap, flags, block);
}
double __cdecl counting_strtod(const char *text, char **end)
{
    ++strtod_calls;
    return original_strtod(text, end);
}

struct Watch {
    const char *name;
    void *replacement;
    void **original;
};

const Watch WATCHED[] = {
    {"malloc", reinterpret_cast<void *>(counting_malloc), reinterpret_cast<void **>(&original_malloc)},
    {"calloc", reinterpret_cast<void *>(counting_calloc), reinterpret_cast<void **>(&original_calloc)},
    {"realloc", reinterpret_cast<void *>(counting_realloc), reinterpret_cast<void **>(&original_realloc)},
    {"free", reinterpret_cast<void *>(counting_free), reinterpret_cast<void **>(&original_free)},
    {"_lock", reinterpret_cast<void *>(counting_lock), reinterpret_cast<void **>(&original_lock)},
    {"_unlock", reinterpret_cast<void *>(counting_unlock), reinterpret_cast<void **>(&original_unlock)},
    {"EnterCriticalSection", reinterpret_cast<void *>(counting_enter), reinterpret_cast<void **>(&original_enter)},
    {"LeaveCriticalSection", reinterpret_cast<void *>(counting_leave), reinterpret_cast<void **>(&original_leave)},
    {"TryEnterCriticalSection", reinterpret_cast<void *>(counting_try_enter),
     reinterpret_cast<void **>(&original_try_enter)},
    {"InitializeCriticalSection", reinterpret_cast<void *>(counting_initialize),
     reinterpret_cast<void **>(&original_initialize)},
    {"HeapAlloc", reinterpret_cast<void *>(counting_heap_alloc), reinterpret_cast<void **>(&original_heap_alloc)},
    {"HeapReAlloc", reinterpret_cast<void *>(counting_heap_realloc),
     reinterpret_cast<void **>(&original_heap_realloc)},
    {"HeapFree", reinterpret_cast<void *>(counting_heap_free), reinterpret_cast<void **>(&original_heap_free)},
    {"strtod", reinterpret_cast<void *>(counting_strtod), reinterpret_cast<void **>(&original_strtod)},
};

// Rewrites the DLL's import address table once: every imported function
// named in WATCHED now goes through its counter. Returns the names found.
std::vector<std::string> watch_imports()
{
    static std::vector<std::string> found = [] {
        std::vector<std::string> names;
        auto *base = reinterpret_cast<unsigned char *>(GetModuleHandleA("tarvlib.dll"));
        if (!base)
            return names;
        auto *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
        auto *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY &directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        auto *descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + directory.VirtualAddress);
        for (; descriptor->Name; ++descriptor) {
            auto *lookup = reinterpret_cast<IMAGE_THUNK_DATA *>(base + descriptor->OriginalFirstThunk);
            auto *address = reinterpret_cast<IMAGE_THUNK_DATA *>(base + descriptor->FirstThunk);
            for (; lookup->u1.AddressOfData; ++lookup, ++address) {
                if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal))
                    continue;
                auto *by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + lookup->u1.AddressOfData);
                const char *name = reinterpret_cast<const char *>(by_name->Name);
                for (const Watch &watch : WATCHED) {
                    if (std::strcmp(name, watch.name) != 0)
                        continue;
                    void **slot = reinterpret_cast<void **>(&address->u1.Function);
                    DWORD protection;
                    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
                    *watch.original = *slot;
                    *slot = watch.replacement;
                    VirtualProtect(slot, sizeof *slot, protection, &protection);
                    names.push_back(name);
                }
            }
        }
        return names;
    }();
    return found;
}

// Characters from a string, with one character of push-back.
struct TextStream {
    const char *text;
    size_t at;
    int pushed;
};

int __cdecl text_get(void *stream, int)
{
    auto *s = static_cast<TextStream *>(stream);
    if (s->pushed != -1) {
        int ch = s->pushed;
        s->pushed = -1;
        return ch;
    }
    return s->text[s->at] ? static_cast<unsigned char>(s->text[s->at++]) : -1;
}

void __cdecl text_unget(int ch, void *stream, int)
{
    if (ch != -1)
        static_cast<TextStream *>(stream)->pushed = ch;
}

int __cdecl discard(int, void *)
{
    return 0;
}

int scan(const std::string &text, const char *format, ...)
{
    TextStream stream{text.c_str(), 0, -1};
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(&stream, text_get, text_unget, format, &ap);
    va_end(ap);
    return result;
}

int print(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfprintf(discard, nullptr, format, &ap);
    va_end(ap);
    return result;
}

// A float field of 1 to 180 digits, the point anywhere, an exponent from
// -330 to 310.
std::string long_float(std::mt19937 *random)
{
    std::string field = (*random)() % 2 ? "-" : "";
    int digits = 1 + static_cast<int>((*random)() % 180);
    int point = static_cast<int>((*random)() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
        if (d == point)
            field += '.';
        field += static_cast<char>('0' + (*random)() % 10);
    }
    return field + "e" + std::to_string(static_cast<int>((*random)() % 641) - 330);
}

// Every kind of conversion the DLL has, float fields first; returns how many
// calls gave other than the expected result.
int every_conversion(std::mt19937 *random)
{
    int wrong = 0;
    double d[4];
    float f;
    std::string a = long_float(random), b = long_float(random), c = long_float(random);
    wrong += scan(a + " " + b + " " + c, "%lf %le %lg", &d[0], &d[1], &d[2]) != 3;
    wrong += scan(a + " 5432e11", "%f %LG", &f, &d[3]) != 2;
    int i[4];
    unsigned u;
    short h;
    void *p;
    char text[4][256];
    int count;
    wrong += scan("-12 0x1f 017 ffffffff 65535 70000 0x7ffd1234", "%d %i %i %x %u %hd %p", &i[0], &i[1], &i[2], &i[3],
                  &u, &h, &p) != 7;
    wrong += scan("word abc]xyz%  q \x81\x40z", "%s %[a-c]]%3c%% %c %[^z]%n", text[0], text[1], text[2], text[3],
                  text[0], &count) != 5;
    wrong += scan("0.5e", "%lf", &d[0]) != 0;
    wrong += scan("", " %d", &i[0]) != -1;
    wrong += print("%d %i %u %o %x %X %c %s %% %p %n %5.3s|%-+08.3d", -5, 7, 9u, 8u, 255u, 255u, 'q', "text",
                   static_cast<void *>(text), &count, "abcdef", 42) <= 0;
    TextStream lines{"one line\nand more", 0, -1};
    char line[64];
    wrong += tarv_ANSIfgets(text_get, line, sizeof line, &lines) != line;
    return wrong;
}

TEST(RuntimeProbe, ImportTableIsWatched)
{
    std::vector<std::string> names = watch_imports();
    ASSERT_FALSE(names.empty()) << "tarvlib.dll is not loaded, or imports nothing watched";
    std::string list;
    for (const std::string &name : names)
        list += " " + name;
    std::cout << "watched imports of tarvlib.dll:" << list << "\n";
    // strtod is msvcrt's, imported: the float fields below must reach it.
    EXPECT_NE(std::find(names.begin(), names.end(), "strtod"), names.end());
}

TEST(RuntimeProbe, OneThreadNeitherAllocatesNorLocks)
{
    watch_imports();
    std::mt19937 random(27);
    allocation_calls = 0;
    lock_calls = 0;
    strtod_calls = 0;
    int wrong = 0;
    for (int round = 0; round < 256; ++round)
        wrong += every_conversion(&random);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(allocation_calls.load(), 0);
    EXPECT_EQ(lock_calls.load(), 0);
    // The float fields went through the rewritten table.
    EXPECT_GE(strtod_calls.load(), 256 * 5);
}

TEST(RuntimeProbe, EightThreadsNeitherAllocateNorLock)
{
    watch_imports();
    allocation_calls = 0;
    lock_calls = 0;
    strtod_calls = 0;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong] {
            std::mt19937 random(100 + t);
            for (int round = 0; round < 500; ++round)
                wrong += every_conversion(&random);
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(allocation_calls.load(), 0);
    EXPECT_EQ(lock_calls.load(), 0);
    EXPECT_GE(strtod_calls.load(), 8 * 500 * 5);
}

} // namespace
