/*
 * Adds or removes the program's start-with-Windows entry: builds the quoted command line and
 * writes it to, or deletes it from, the Run key value through cRegistry. If the key fails to open,
 * it reports an add- or delete-specific error and changes nothing.
 */
#include "ui/main/StartupEntry.h"

#include "support/registry/cRegistry.h"

namespace dav {

std::wstring StartupCommandLine(std::wstring_view executablePath) {
  // The quotes keep a path with spaces as one argument: C:\A B\x.exe gives "C:\A B\x.exe"
  // RunAtStartUp.
  return L"\"" + std::wstring(executablePath) + L"\" RunAtStartUp";
}

void SetStartUpLaunchInRegistry(bool bAdd, std::wstring_view executablePath, Prompts& prompts,
                                ErrorReporter& errors) {
  cRegistry registry(prompts, errors);
  if (registry.OpenRegistryString(kRunKeyPath, true) != cRegistry::kTrue) {
    std::wstring text = bAdd ? L"Error writing to startup registry key.  You may not have Administrative "
                               L"privileges on this machine."
                             : L"Error deleting from startup registry key.  You may not have "
                               L"Administrative privileges on this machine.";
    errors.StringError(text);
    return;
  }
  // Adding overwrites or creates the value as REG_SZ; removing needs no command line.
  if (bAdd) {
    registry.CreateValue(kRunValueName, Variant::FromText(StartupCommandLine(executablePath)), REG_SZ);
  } else {
    registry.DeleteValue(kRunValueName);
  }
  registry.CloseRegistry();
}

}  // namespace dav
