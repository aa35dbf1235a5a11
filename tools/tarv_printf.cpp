// tarv printf: not written yet.
#include "commands.h"

int tarv_command_printf(int, char **)
{
    return tarv_usage_error("printf is not available yet");
}
