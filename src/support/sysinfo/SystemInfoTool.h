#pragma once
// Starting the Windows system information tool from where its installation records it.
#include <functional>
#include <string>

#include "platform/Shell.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

// Reads one value below HKEY_LOCAL_MACHINE as ReadRegistryString does: true and the text on
// success, false and an empty text otherwise.
using MachineStringReader = std::function<bool(const std::wstring& subKey,
                                               const std::wstring& valueName, std::wstring& result)>;

// Starts the tool at the path recorded under "SOFTWARE\Microsoft\Shared Tools\MSINFO", else
// "MSINFO32.EXE" in the folder recorded under "SOFTWARE\Microsoft\Shared Tools Location" when that
// file exists. Any failure is reported once through `errors` as
// "System Information Is Unavailable At This Time"; a tool that could not be started leaves the
// runtime's "File not found" error pending for that report.
void LaunchSystemInfo(const MachineStringReader& readMachineString, Shell& shell,
                      ErrorReporter& errors);

}  // namespace dav
