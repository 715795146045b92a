#pragma once
// A thread that runs one piece of work and ends on its own, nobody joining it.
//
// Made with CreateThread rather than a detached std::thread: the thread library's detach can free
// the new thread's start record before a thread that has not yet run reads it, which under load
// crashed the program's short-lived call threads.
#include <functional>

namespace dav {

// Starts `work` on a new thread. False (and `work` not run) when no thread could be had. An
// exception that leaves `work` ends there: nothing is waiting on the thread to hear of it.
bool StartDetachedThread(std::function<void()> work) noexcept;

}  // namespace dav
