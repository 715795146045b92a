# Sourced first, with the script's own arguments, by every script that starts Wine: runs the script
# again with the kernel's address-space randomisation off, for it and for every process it starts.
#
# Wine's 64-bit loader is linked at a fixed address (0x7d000000), and the kernel puts its heap at a
# random place up to 1 GiB above it. About one start in a thousand the heap lands on the pages that
# Wine must map at 0x7ffe0000 (the shared user data), and the new process ends before the program's
# own code runs ("failed to map the shared user data: c0000018"). Without randomisation the heap
# always starts right after the loader, far below those pages.
#   source "$(dirname "$0")/fixed-layout.sh" "$@"
if [[ -z ${DAV_FIXED_LAYOUT:-} ]] && setarch "$(uname -m)" -R true 2>/dev/null; then
  export DAV_FIXED_LAYOUT=1
  exec setarch "$(uname -m)" -R "$0" "$@"
fi
