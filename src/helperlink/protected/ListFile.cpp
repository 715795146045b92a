#include "helperlink/protected/ListFile.h"

#include "support/errors/PendingError.h"

namespace dav {

namespace {

void Report(ErrorReporter& errors, const FileAccessError& error, std::wstring text) {
  const ErrorTrapScope trap(error, static_cast<std::int32_t>(error.SystemError()));
  errors.StringError(text);
}

// Line ends are CR LF as the program writes them; a bare LF ends a line too.
void AppendLines(std::wstring_view text, TitleCollection& target) {
  while (!text.empty()) {
    const auto end = text.find(L'\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    if (!line.empty()) target.emplace_back(line);
    if (end == std::wstring_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

bool ReadListFile(std::wstring_view sPath, TitleCollection& colTarget, ListFileStorage& files,
                  ErrorReporter& errors) {
  try {
    AppendLines(files.ReadOrCreate(sPath), colTarget);
    return true;
  } catch (const FileAccessError& error) {
    Report(errors, error, L"Error Loading Collection from " + std::wstring(sPath));
    return false;
  }
}

bool WriteListFile(const TitleCollection& colSource, std::wstring_view sPath, ListFileStorage& files,
                   ErrorReporter& errors) {
  std::wstring text;
  for (auto entry = colSource.rbegin(); entry != colSource.rend(); ++entry) {
    if (entry->empty()) continue;
    text += *entry;
    text += L"\r\n";
  }
  try {
    files.Replace(sPath, text);
    return true;
  } catch (const FileAccessError& error) {
    Report(errors, error, L"Error Saving Collection to " + std::wstring(sPath));
    return false;
  }
}

}  // namespace dav
