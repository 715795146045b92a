#pragma once
// Whether a start of the program may go on, from the integrity level of its own process. A process
// below medium integrity cannot write the program's settings or files, and a copy that served
// helpers from there would take them away from the user's real copy: it ends at once and quietly,
// before it touches anything. COM would start one only for a low-integrity client (a Protected Mode
// browser tab), which the server's launch permission refuses in the first place.
#include <cstdint>
#include <optional>
#include <string_view>

namespace dav {

enum class StartGate { GoOn, EndQuietly };

// `processIntegrity`: this process's integrity level (platform/IncomingCalls.h), none when it could
// not be read. Below medium: end, whatever the command line says. Unreadable: a start by COM
// ("-Embedding") ends, since a copy started for a helper whose rights cannot be told is not
// needed (helpers never start the program); any other start goes on as the user asked.
StartGate GateForStart(std::optional<std::uint32_t> processIntegrity, std::wstring_view commandLine);

}  // namespace dav
