#!/usr/bin/env bash
# Checks that scripts/i386_mode.sh tells how i386 programs run by what the
# kernel ran for them, not by whether they start:
#   - with an emulator registered for them in binfmt_misc, they start, and
#     the answer must be "emulated", whatever the kernel could do;
#   - with nothing registered, the answer is the kernel's own ("natively"
#     or "unable");
#   - the kernel's answer (--kernel) must not change when an emulator is
#     registered in the namespace it is asked from.
# Each case runs in a user namespace with a binfmt_misc of its own, so the
# machine's is neither used nor changed. Skips (77) where such namespaces
# cannot be made (kernels before 6.7) or qemu-i386 or gcc -m32 are missing.
set -euo pipefail
mode=$(dirname "$0")/../../scripts/i386_mode.sh
own_binfmt() {  # COMMAND: runs it in a user namespace with an empty binfmt_misc
    unshare --user --map-root-user --mount bash -c \
        'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc && eval "$1"' _ "$1"
}
own_binfmt true 2>/dev/null || { echo "no user namespace with a binfmt_misc of its own here"; exit 77; }
command -v qemu-i386 >/dev/null || { echo "qemu-i386 is not installed"; exit 77; }
echo 'int main(void) { return 0; }' | gcc -m32 -x c - -o /dev/null 2>/dev/null ||
    { echo "gcc cannot build i386 programs here"; exit 77; }

register="bash $mode --entry >/proc/sys/fs/binfmt_misc/register"
kernel=$(own_binfmt "bash $mode")
emulated=$(own_binfmt "$register && bash $mode")
kernel_past_entry=$(own_binfmt "$register && bash $mode --kernel")
echo "nothing registered: $kernel; qemu-i386 registered: $emulated; the kernel asked past it: $kernel_past_entry"
[[ $kernel == natively || $kernel == unable ]] || { echo "FAIL: with nothing registered: $kernel"; exit 1; }
[[ $emulated == emulated ]] || { echo "FAIL: under a registered qemu-i386 the answer was $emulated"; exit 1; }
[[ $kernel_past_entry == "$kernel" ]] ||
    { echo "FAIL: the kernel's answer changed with an entry registered: $kernel_past_entry"; exit 1; }
