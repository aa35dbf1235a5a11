// tarv scanf: not written yet.
#include "commands.h"

int tarv_command_scanf(int, char **)
{
    return tarv_usage_error("scanf is not available yet");
}
