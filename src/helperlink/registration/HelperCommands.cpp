#include "helperlink/registration/HelperCommands.h"

#include <exception>
#include <utility>

#include "platform/errors/PendingError.h"
#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {

// The runtime's "File not found" and "Path/File access error", for the pending error of a report.
constexpr std::int32_t kErrFileNotFound = 53;
constexpr std::int32_t kErrPathFileAccess = 75;

std::wstring Widen(const char* text) {
  std::wstring wide;
  for (; *text; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

}  // namespace

HelperCommands::HelperCommands(HelperCommandServices services) : services_(std::move(services)) {}

std::wstring HelperCommands::DeleteQuestion(const ListedHelper& helper) const {
  std::wstring name = services_.registry.getBHOClassName(helper.classId, helper.view);
  if (name.empty()) name = ListedHelperText(helper);
  return L"Remove the browser helper \"" + name + L"\" from Internet Explorer's helper list?";
}

bool HelperCommands::DeleteHelper(std::wstring_view selectedHelper) {
  const auto helper = ParseListedHelper(selectedHelper);
  if (!helper) return false;
  if (services_.registry.getBHOClassName(helper->classId, helper->view) != kHelperProgId) {
    const PromptAnswer answer = services_.prompts.Ask(DeleteQuestion(*helper), services_.title, PromptButtons::YesNo,
                                                      PromptIcon::Question);
    if (answer != PromptAnswer::Yes) return false;
  }
  return services_.registry.DeleteHelperKey(helper->classId, helper->view);
}

std::wstring HelperCommands::RegistrationToolPath() const { return services_.systemFolder + L"\\regsvr32.exe"; }

std::wstring HelperCommands::Helper32Path() const { return services_.programFolder + L"\\" + kHelperFile32; }

std::wstring HelperCommands::RegistrationArguments() const {
  return L"\"" + services_.programFolder + L"\\" + std::wstring(kHelperFileName) + L"\"";
}

void HelperCommands::FixRegistration() {
  try {
    services_.prompts.Ask(kCloseBrowsersMessage, services_.title, PromptButtons::Ok, PromptIcon::None);
    auto& registry = services_.registry;
    for (const auto& helper : registry.ListedHelpers()) {
      if (registry.getBHOClassName(helper.classId, helper.view) == kHelperProgId) {
        registry.DeleteHelperKey(helper.classId, helper.view);
      }
    }
    if (!services_.shell.Start(RegistrationToolPath(), RegistrationArguments())) {
      throw RuntimeError(kErrFileNotFound, L"File not found: " + RegistrationToolPath());
    }
    const std::wstring helper32 = Helper32Path();
    if (!services_.shell.FileExists(helper32)) throw RuntimeError(kErrFileNotFound, L"File not found: " + helper32);
    if (!registry.RegisterHelperClass(helper32, RegistryView::Bits32)) {
      throw RuntimeError(kErrPathFileAccess, L"Path/File access error: " + helper32);
    }
    registry.SetHelperEnabled(true);
  } catch (const RuntimeError& error) {
    ErrorTrapScope pending(error);
    Report(kRegistrationErrorText, {});
  } catch (const std::exception& error) {
    Report(kRegistrationErrorText, Widen(error.what()));
  }
}

std::wstring HelperCommands::DebugFilePath() const {
  return services_.programFolder + L"\\" + std::wstring(kDebugFileName);
}

bool HelperCommands::CreateDebugFile(std::wstring_view report) {
  try {
    services_.writeTextFile(DebugFilePath(), report);
  } catch (const RuntimeError& error) {
    ErrorTrapScope pending(error);
    Report(kDebugFileErrorText, {});
    return false;
  } catch (const std::exception& error) {
    Report(kDebugFileErrorText, Widen(error.what()));
    return false;
  }
  services_.prompts.Ask(std::wstring(kDebugFileCreatedMessage) + services_.programFolder, services_.title,
                        PromptButtons::Ok, PromptIcon::Information);
  return true;
}

void HelperCommands::Report(std::wstring_view text, std::wstring_view description) {
  std::wstring report(text);
  if (description.empty()) {
    services_.errors.StringError(report);
    return;
  }
  ErrorTrapScope pending(PendingError{kErrPathFileAccess, std::wstring(description), {}, 0, 0});
  services_.errors.StringError(report);
}

}  // namespace dav
