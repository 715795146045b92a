#pragma once
// The COM server's switches on the program's command line. "/RegServer" and "/UnregServer" (or
// with "-") register or remove the machine-wide entries and end; everything else, "-Embedding"
// from COM included, starts the program as usual.
#include <string_view>

namespace dav {

enum class ServerCommand { Run, Register, Unregister };

ServerCommand ServerCommandFromCommandLine(std::wstring_view commandLine);

}  // namespace dav
