#include "helperlink/com/ServerCommandLine.h"

#include <algorithm>
#include <string>

#include "platform/Text.h"

namespace dav {

namespace {

// Calls `found` with the name of each switch ("/Name" or "-Name") until it returns true.
template <typename Found>
bool AnySwitch(std::wstring_view commandLine, Found found) {
  std::size_t at = 0;
  while (at < commandLine.size()) {
    while (at < commandLine.size() && commandLine[at] == L' ') ++at;
    const std::size_t end = std::min(commandLine.find(L' ', at), commandLine.size());
    const std::wstring_view word = commandLine.substr(at, end - at);
    at = end;
    if (word.size() < 2 || (word[0] != L'/' && word[0] != L'-')) continue;
    if (found(word.substr(1))) return true;
  }
  return false;
}

}  // namespace

ServerCommand ServerCommandFromCommandLine(std::wstring_view commandLine) {
  ServerCommand command = ServerCommand::Run;
  AnySwitch(commandLine, [&](std::wstring_view name) {
    if (EqualsNoCase(name, L"RegServer")) command = ServerCommand::Register;
    if (EqualsNoCase(name, L"UnregServer")) command = ServerCommand::Unregister;
    return command != ServerCommand::Run;
  });
  return command;
}

bool IsComStart(std::wstring_view commandLine) {
  return AnySwitch(commandLine, [](std::wstring_view name) { return EqualsNoCase(name, L"Embedding"); });
}

}  // namespace dav
