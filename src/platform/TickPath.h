#pragma once
// DAV_TICK_PATH marks a function that the blocking timer's tick runs even when there is nothing to
// block. Such a tick comes every 90 ms, after a wait that leaves its code out of the processor's
// caches; the compiler keeps the marked functions together in the program image, so that an idle
// tick touches a few code pages rather than one for each source file it passes through.
#if defined(__GNUC__)
#define DAV_TICK_PATH __attribute__((hot))
#else
#define DAV_TICK_PATH
#endif
