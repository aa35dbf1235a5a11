/* The public header as a C program sees it: the callback types, the three
 * functions, and a host stream written in plain C. */
#include <stdio.h>
#include <string.h>

#include "tarvlib.h"

struct Memory {
    const char *text;
    size_t pos;
};

static int TARV_CDECL memory_get(void *stream, int unused)
{
    struct Memory *memory = (struct Memory *)stream;
    (void)unused;
    if (memory->text[memory->pos] == '\0')
        return -1;
    return (unsigned char)memory->text[memory->pos++];
}

static int failures;

/* The version macros are usable by the preprocessor, and TARVLIB_VERSION
 * orders versions as numbers do. */
#if !defined(TARVLIB_VERSION) || TARVLIB_VERSION < 10000 || TARVLIB_VERSION_MAJOR < 1
#error "tarvlib.h gives no usable TARVLIB_VERSION"
#endif

static void check(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    /* The declarations have exactly the types a C host expects. */
    char *(TARV_CDECL *gets_fn)(GetCharFn, char *, int, void *) = tarv_ANSIfgets;
    int (TARV_CDECL *printf_fn)(PutCharFn, void *, const char *, va_list *) = tarv_ANSIfprintf;
    int (TARV_CDECL *scanf_fn)(void *, GetCharFn, UngetCharFn, const char *, va_list *) = tarv_ANSIfscanf;
    struct Memory memory = {"first\nsecond", 0};
    char buf[16];

    check(printf_fn != NULL && scanf_fn != NULL, "exports are addressable");
    check(gets_fn(memory_get, buf, (int)sizeof buf, &memory) == buf, "first line returned");
    check(strcmp(buf, "first\n") == 0, "first line text");
    check(gets_fn(memory_get, buf, (int)sizeof buf, &memory) == buf, "second line returned");
    check(strcmp(buf, "second") == 0, "second line text");
    check(gets_fn(memory_get, buf, (int)sizeof buf, &memory) == NULL, "end of stream gives null");

    /* The header's version is the one the build gives the library
     * (TARV_PROJECT_VERSION, "MAJOR.MINOR.PATCH"), in both forms. */
    {
        char version[32];
        snprintf(version, sizeof version, "%d.%d.%d", TARVLIB_VERSION_MAJOR, TARVLIB_VERSION_MINOR,
                 TARVLIB_VERSION_PATCH);
        check(strcmp(version, TARV_PROJECT_VERSION) == 0, "the version macros give the project's version");
        check(TARVLIB_VERSION == TARVLIB_VERSION_MAJOR * 10000 + TARVLIB_VERSION_MINOR * 100 + TARVLIB_VERSION_PATCH,
              "TARVLIB_VERSION is MAJOR * 10000 + MINOR * 100 + PATCH");
        check(TARVLIB_VERSION_MINOR < 100 && TARVLIB_VERSION_PATCH < 100, "minor and patch fit two digits");
    }
    return failures == 0 ? 0 : 1;
}
