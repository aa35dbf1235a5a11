/* A host built the way most hosts of the DLL are: by a compiler for the
 * Microsoft ABI, linked against tarvlib.lib, with that ABI's va_list (a plain
 * char pointer walking the stack). It needs no C run-time: its own entry
 * point, its own string helpers and three kernel32 functions. It formats,
 * scans and reads lines through the DLL and checks every result; the exit
 * status is the number of failed checks. */
#include <stdarg.h>
#include <stddef.h>

#include "tarvlib.h"

#define KERNEL32 __declspec(dllimport) __stdcall
KERNEL32 void *GetStdHandle(unsigned long which);
KERNEL32 int WriteFile(void *file, const void *bytes, unsigned long size, unsigned long *written,
                       void *overlapped);
KERNEL32 void ExitProcess(unsigned int status);
#define STD_OUTPUT_HANDLE ((unsigned long)-11)

/* Floating-point values are stored by the DLL and compared bit for bit here,
 * but the linker still asks for this marker of the Microsoft run-time. */
int _fltused;

static int failures;
static int checks;

static size_t text_length(const char *text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

static int same_text(const char *a, const char *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

static void say(const char *text)
{
    unsigned long written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (unsigned long)text_length(text), &written, 0);
}

static void say_number(int value)
{
    char digits[12];
    char *p = digits + sizeof digits;
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    *--p = '\0';
    do
        *--p = (char)('0' + magnitude % 10);
    while (magnitude /= 10);
    if (value < 0)
        *--p = '-';
    say(p);
}

static void check(int line, int ok, const char *what)
{
    ++checks;
    if (ok)
        return;
    ++failures;
    say("msvc_host.c:");
    say_number(line);
    say(": FAILED ");
    say(what);
    say("\n");
}
#define CHECK(ok) check(__LINE__, (ok), #ok)

/* A memory stream: output appends, input reads with one pushed-back char. */
struct Memory {
    char bytes[256];
    int length;
    const char *input;
    int pushed;
    int gets;
};

static int __cdecl memory_put(int ch, void *stream)
{
    struct Memory *memory = (struct Memory *)stream;
    if (memory->length >= (int)sizeof memory->bytes - 1)
        return -1;
    memory->bytes[memory->length++] = (char)ch;
    memory->bytes[memory->length] = '\0';
    return ch;
}

static int __cdecl memory_get(void *stream, int unused)
{
    struct Memory *memory = (struct Memory *)stream;
    ++memory->gets;
    if (unused != 0)
        return -2; /* the library always passes 0: make a wrong value show */
    if (memory->pushed != -1) {
        int ch = memory->pushed;
        memory->pushed = -1;
        return ch;
    }
    if (*memory->input == '\0')
        return -1;
    return (unsigned char)*memory->input++;
}

static void __cdecl memory_unget(int ch, void *stream, int unused)
{
    struct Memory *memory = (struct Memory *)stream;
    if (ch != -1 && unused == 0)
        memory->pushed = ch;
}

static void memory_open(struct Memory *memory, const char *input)
{
    memory->length = 0;
    memory->bytes[0] = '\0';
    memory->input = input;
    memory->pushed = -1;
    memory->gets = 0;
}

/* Formats through the DLL with this function's own va_list; afterwards the
 * list must still designate the first variable argument, FIRST. */
static int print(struct Memory *memory, int first, const char *format, ...)
{
    va_list ap;
    int result;
    va_start(ap, format);
    memory_open(memory, "");
    result = tarv_ANSIfprintf(memory_put, memory, format, &ap);
    CHECK(va_arg(ap, int) == first);
    va_end(ap);
    return result;
}

static int scan(struct Memory *memory, const char *input, const char *format, ...)
{
    va_list ap;
    int result;
    char *list_before;
    va_start(ap, format);
    list_before = ap;
    memory_open(memory, input);
    result = tarv_ANSIfscanf(memory, memory_get, memory_unget, format, &ap);
    CHECK(ap == list_before);
    va_end(ap);
    return result;
}

static unsigned float_bits(float value)
{
    union { float f; unsigned u; } view;
    view.f = value;
    return view.u;
}

static void output_cases(void)
{
    struct Memory out;
    int count = -1;

    CHECK(print(&out, 42, "x=%5d|%-4x|%c|%s|", 42, 255u, 'z', "text") == 20);
    CHECK(same_text(out.bytes, "x=   42|ff  |z|text|"));
    CHECK(print(&out, -7, "%+d % d %u %o %X", -7, 7, 4294967295u, 8, 0xBEEFu) == 24);
    CHECK(same_text(out.bytes, "-7  7 4294967295 10 BEEF"));
    /* A width and a precision taken from the list, then a count stored
     * through a pointer: arguments of both kinds in one walk. */
    CHECK(print(&out, 6, "%*.*d|%n%s", 6, 3, 5, &count, "end") == 10);
    CHECK(same_text(out.bytes, "   005|end"));
    CHECK(count == 7);
    CHECK(print(&out, 0x1234, "%p|%s", (void *)0x1234, "after") == 12);
    CHECK(same_text(out.bytes, "0x1234|after"));
}

static void input_cases(void)
{
    struct Memory in;
    int number = 0, hex = 0;
    unsigned value = 0;
    char word[8] = "-------";
    char set[8] = "-------";
    char single = '-';
    void *pointer = 0;
    float ratio = 0;
    double precise = 0;
    char line[16];

    CHECK(scan(&in, "  -42,ff word abcz!", "%d,%x %3s %c %[a-c]", &number, &hex, word, &single,
               set) == 5);
    CHECK(number == -42);
    CHECK(hex == 255);
    CHECK(same_text(word, "wor"));
    CHECK(single == 'd');
    CHECK(same_text(set, "abc"));
    CHECK(in.pushed == 'z'); /* the character after the last field is handed back */

    CHECK(scan(&in, "7 0x1234 1.5 -0.25", "%u %p %f %lf", &value, &pointer, &ratio, &precise) == 4);
    CHECK(value == 7);
    CHECK(pointer == (void *)0x1234);
    CHECK(float_bits(ratio) == 0x3FC00000u);
    {
        union { double d; unsigned u[2]; } view;
        view.d = precise;
        CHECK(view.u[1] == 0xBFD00000u && view.u[0] == 0);
    }

    memory_open(&in, "first\nsecond");
    CHECK(tarv_ANSIfgets(memory_get, line, (int)sizeof line, &in) == line);
    CHECK(same_text(line, "first\n"));
    CHECK(tarv_ANSIfgets(memory_get, line, (int)sizeof line, &in) == line);
    CHECK(same_text(line, "second"));
    CHECK(tarv_ANSIfgets(memory_get, line, (int)sizeof line, &in) == 0);
}

void __cdecl host_start(void)
{
    output_cases();
    input_cases();
    say("msvc host: ");
    say_number(checks);
    say(" checks, ");
    say_number(failures);
    say(" failed\n");
    ExitProcess((unsigned)failures);
}
