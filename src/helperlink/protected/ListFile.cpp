#include "helperlink/protected/ListFile.h"

#include "platform/errors/PendingError.h"

namespace dav {

namespace {

void Report(ErrorReporter& errors, const FileAccessError& error, std::wstring text) {
  const ErrorTrapScope trap(error, static_cast<std::int32_t>(error.SystemError()));
  errors.StringError(text);
}

constexpr wchar_t kByteOrderMark = 0xFEFF;

// Line ends are CR LF as the program writes them; a bare LF or CR ends a line too, so no entry
// read holds a line break. A line with a NUL character is damage, not an entry.
void AppendLines(std::wstring_view text, TitleCollection& target) {
  if (!text.empty() && text.front() == kByteOrderMark) text.remove_prefix(1);
  while (!text.empty()) {
    const auto end = text.find_first_of(L"\r\n");
    const auto line = text.substr(0, end);
    if (!line.empty() && line.find(L'\0') == std::wstring_view::npos) target.emplace_back(line);
    if (end == std::wstring_view::npos) break;
    const bool crLf = text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n';
    text.remove_prefix(end + (crLf ? 2 : 1));
  }
}

}  // namespace

EntryProblem CheckEntry(std::wstring_view entry, const ListFileStorage& files) {
  if (entry.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos) {
    return EntryProblem::LineBreak;
  }
  if (!files.CanHold(entry)) return EntryProblem::CodePage;
  return EntryProblem::None;
}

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
    if (entry->empty() || CheckEntry(*entry, files) != EntryProblem::None) continue;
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
