#pragma once
// The diagnostics dialog's commands on the helpers: removing a helper's registration, registering
// the program's own helper again, and saving the report as "debug.txt".
#include <functional>
#include <string>
#include <string_view>

#include "helperlink/registration/HelperRegistry.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/errors/ErrorReporter.h"

namespace dav {

inline constexpr std::wstring_view kCloseBrowsersMessage =
    L"Please close ALL open Internet Explorers, Windows Folders, and Windows Explorers";
inline constexpr std::wstring_view kDebugFileName = L"debug.txt";
inline constexpr std::wstring_view kDebugFileCreatedMessage = L"Debug.txt created in install folder: ";
inline constexpr std::wstring_view kRegistrationErrorText = L"Error in BHO cleanup or registration";
inline constexpr std::wstring_view kDebugFileErrorText = L"error making debug file";

// Writes `text` to `path` as ANSI text, replacing the file as a whole; throws when it cannot.
using TextFileWriter = std::function<void(const std::wstring& path, std::wstring_view text)>;

struct HelperCommandServices {
  HelperRegistry& registry;
  Prompts& prompts;
  Shell& shell;
  ErrorReporter& errors;
  std::wstring title;          // the message boxes' caption
  std::wstring programFolder;  // the program's folder, without a trailing backslash
  std::wstring systemFolder;   // the Windows system folder, without a trailing backslash
  TextFileWriter writeTextFile;
};

class HelperCommands {
 public:
  explicit HelperCommands(HelperCommandServices services);

  // "&Delete Helper Registration" with the selected entry as the list shows it (ListedHelperText;
  // empty: none selected). Another maker's helper is removed only after a Yes to the question that
  // names its class name; the program's own helper without a question. True when the entry was
  // removed.
  bool DeleteHelper(std::wstring_view selectedHelper);
  // The question asked before another maker's helper is removed.
  std::wstring DeleteQuestion(const ListedHelper& helper) const;

  // "&Fix Registration": the notice; stale entries of the program's own helper removed from both
  // helper lists; regsvr32 started on brwhook.dll (the 64-bit class); brwhook32.dll's class written
  // in the 32-bit view by the program itself (no process of the program can load a 32-bit DLL), as
  // the helper's own registration would; and the helper switched on in both views.
  void FixRegistration();
  // regsvr32 in the system folder, and its argument: the helper's full path in double quotes.
  std::wstring RegistrationToolPath() const;
  std::wstring RegistrationArguments() const;
  // brwhook32.dll in the program's folder, whose class "Fix Registration" writes itself.
  std::wstring Helper32Path() const;

  // "&Create Debug File": `report` exactly, as "debug.txt" in the program's folder, then the
  // confirmation. True when written.
  bool CreateDebugFile(std::wstring_view report);
  std::wstring DebugFilePath() const;

 private:
  void Report(std::wstring_view text, std::wstring_view description);

  HelperCommandServices services_;
};

}  // namespace dav
