/* Reads a line through the installed C header, whose version must be the
 * package's. */
#include <stdio.h>
#include <string.h>

#include <tarvlib.h>

/* The stream is the address of a text pointer: each call returns the next byte as 0 to 255 and
   advances it, and at the NUL returns -1 without advancing. */
static int TARV_CDECL next_char(void *stream, int unused)
{
    const char **p = (const char **)stream;
    (void)unused;
    return **p ? (unsigned char)*(*p)++ : -1;
}

int main(void)
{
    const char *text = "first\nsecond";
    char line[16];
    char *got = tarv_ANSIfgets(next_char, line, (int)sizeof line, &text);
    char version[32];
    snprintf(version, sizeof version, "%d.%d.%d", TARVLIB_VERSION_MAJOR, TARVLIB_VERSION_MINOR,
             TARVLIB_VERSION_PATCH);
    printf("c line %s", got ? got : "none\n");
    /* The dotted version and the packed number must both match; for 1.2.3 the packed value is
       10203. */
    if (strcmp(version, TARV_PACKAGE_VERSION) != 0 ||
        TARVLIB_VERSION != TARVLIB_VERSION_MAJOR * 10000 + TARVLIB_VERSION_MINOR * 100 + TARVLIB_VERSION_PATCH) {
        printf("the header says version %s (%d), the package %s\n", version, TARVLIB_VERSION, TARV_PACKAGE_VERSION);
        return 1;
    }
    return got && strcmp(line, "first\n") == 0 ? 0 : 1;
}
