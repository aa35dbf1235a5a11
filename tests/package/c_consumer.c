/* Reads a line through the installed C header. */
#include <stdio.h>
#include <string.h>

#include <tarvlib.h>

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
    printf("c line %s", got ? got : "none\n");
    return got && strcmp(line, "first\n") == 0 ? 0 : 1;
}
