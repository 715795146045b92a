#include "helperlink/com/ServerCommandLine.h"

#include <algorithm>
#include <string>

#include "platform/Text.h"

namespace dav {

ServerCommand ServerCommandFromCommandLine(std::wstring_view commandLine) {
  std::size_t at = 0;
  while (at < commandLine.size()) {
    while (at < commandLine.size() && commandLine[at] == L' ') ++at;
    const std::size_t end = std::min(commandLine.find(L' ', at), commandLine.size());
    const std::wstring_view word = commandLine.substr(at, end - at);
    at = end;
    if (word.size() < 2 || (word[0] != L'/' && word[0] != L'-')) continue;
    const std::wstring_view name = word.substr(1);
    if (EqualsNoCase(name, L"RegServer")) return ServerCommand::Register;
    if (EqualsNoCase(name, L"UnregServer")) return ServerCommand::Unregister;
  }
  return ServerCommand::Run;
}

}  // namespace dav
