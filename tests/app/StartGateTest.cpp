// Whether a start goes on, from the process's own integrity level and its command line: a copy
// below medium integrity (COM's start for a Protected Mode tab among them) ends at once, and a start
// by COM whose level cannot be read ends too.
#include "app/StartGate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/IncomingCalls.h"

namespace dav {
namespace {

struct GateCase {
  std::optional<std::uint32_t> integrity;
  const wchar_t* commandLine;
  StartGate expected;
};

TEST(StartGate, ACopyBelowMediumIntegrityOrAComStartOfUnknownRightsEndsAtOnce) {
  const GateCase cases[] = {
      // COM's start for a low-integrity client, and every other start at low integrity.
      {kLowIntegrity, L"-Embedding", StartGate::EndQuietly},
      {kLowIntegrity, L"/Embedding", StartGate::EndQuietly},
      {kLowIntegrity, L"", StartGate::EndQuietly},
      {kLowIntegrity, L" RunAtStartUp", StartGate::EndQuietly},
      {kLowIntegrity, L"/RegServer", StartGate::EndQuietly},
      {kLowIntegrity, L"/Quit", StartGate::EndQuietly},
      {kUntrustedIntegrity, L"", StartGate::EndQuietly},
      {kMediumIntegrity - 1, L"-Embedding", StartGate::EndQuietly},
      // The user's own rights, and an elevated start.
      {kMediumIntegrity, L"-Embedding", StartGate::GoOn},
      {kMediumIntegrity, L"", StartGate::GoOn},
      {kHighIntegrity, L"/Embedding", StartGate::GoOn},
      {kSystemIntegrity, L"/UnregServer", StartGate::GoOn},
      // The level could not be read: only a start by COM ends.
      {std::nullopt, L"-Embedding", StartGate::EndQuietly},
      {std::nullopt, L"  /EMBEDDING ", StartGate::EndQuietly},
      {std::nullopt, L"-embedding /automation", StartGate::EndQuietly},
      {std::nullopt, L"", StartGate::GoOn},
      {std::nullopt, L" RunAtStartUp", StartGate::GoOn},
      {std::nullopt, L"/RegServer", StartGate::GoOn},
      {std::nullopt, L"Embedding", StartGate::GoOn},
      {std::nullopt, L"-EmbeddingX", StartGate::GoOn},
  };
  for (const GateCase& c : cases) {
    EXPECT_EQ(GateForStart(c.integrity, c.commandLine), c.expected)
        << "level " << (c.integrity ? static_cast<long>(*c.integrity) : -1L) << ", command line \""
        << std::string(c.commandLine, c.commandLine + std::wstring(c.commandLine).size()) << "\"";
  }
}

}  // namespace
}  // namespace dav
