// A plain program that does not use the library: eight std::threads that
// each format numbers with the C run-time's snprintf and check them, as the
// library's threads test does through the library. It tells whether the
// machine running the Windows programs can run threads at all: under 32-bit
// wine on qemu-user, even this program has been seen to crash.
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

int main()
{
    std::vector<std::thread> threads;
    int failures[8] = {};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                char text[32], expected[32];
                std::snprintf(text, sizeof text, "%d:%05d", t, i);
                std::snprintf(expected, sizeof expected, "%d:%c%c%c%c%c", t, '0' + i / 10000 % 10,
                              '0' + i / 1000 % 10, '0' + i / 100 % 10, '0' + i / 10 % 10, '0' + i % 10);
                failures[t] += std::strcmp(text, expected) != 0;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    int total = 0;
    for (int f : failures)
        total += f;
    std::printf("plain threads: %d mismatches\n", total);
    return total == 0 ? 0 : 1;
}
