#pragma once
// The COM server's switches on the program's command line. "/RegServer" (or with "-") writes the
// machine-wide entries, "/UnregServer" removes the per-user and the machine-wide ones, and both
// end; everything else, "-Embedding" from COM included, starts the program as usual.
#include <string_view>

namespace dav {

enum class ServerCommand { Run, Register, Unregister };

ServerCommand ServerCommandFromCommandLine(std::wstring_view commandLine);

// Whether COM started the program to serve a client: "-Embedding" (or "/Embedding") on the command
// line, in any case.
bool IsComStart(std::wstring_view commandLine);

}  // namespace dav
