/*
 * Turns the pending error into report text and either shows it in the modal report dialog or
 * appends it to ErrorLog.txt in the data folder. StringError handles one report. MakeDebugString
 * builds a separate diagnostic block from the system facts captured at construction.
 * AddToMessageQueue collects distinct messages when a queue exists. The report server host and
 * support address are read from settings on each report, so stored values override the defaults.
 */
#include "support/errors/ErrorHandler.h"

#include <algorithm>
#include <utility>

#include "platform/Text.h"
#include "settings/AppInfo.h"
#include "platform/errors/PendingError.h"
#include "support/errors/ReportQuery.h"

namespace dav {

namespace {
constexpr wchar_t kCrLf[] = L"\r\n";
constexpr wchar_t kReportCaption[] = L"An Error Has Occured";
constexpr wchar_t kInstructionText[] =
    L"Click send to anonymously report this error. Only include your email if you would like to "
    L"be contacted regarding this error. If you can provide further details, send them to ";

std::wstring ReportTextOf(std::wstring_view time, std::wstring_view description,
                          const PendingError& pending, const cSystemInfo& system) {
  return MakeReportText(ReportFields{std::wstring(time), std::wstring(description),
                                     DecimalText(pending.number), pending.description,
                                     DecimalText(pending.line), system.Platform(),
                                     system.IEVersionWithMinorVersion()});
}

// A label padded with spaces to `width`, a TAB and the value.
std::wstring LabelledLine(std::wstring_view label, std::size_t width, std::wstring_view value) {
  std::wstring line(label);
  // Labels longer than the width are neither padded nor cut. "OS" at width 13 gets 11 spaces
  // before the TAB.
  if (line.size() < width) line.append(width - line.size(), L' ');
  line += L'\t';
  line += value;
  return line;
}
}  // namespace

cErrorHandler::cErrorHandler(ErrorHandlerServices services)
    : services_(std::move(services)), systemInfo_(services_.makeSystemInfo()) {}

bool cErrorHandler::StringError(std::wstring& sError) {
  // Fresh system facts for every report, unlike systemInfo_, which MakeDebugString uses as taken
  // at construction.
  const cSystemInfo system = services_.makeSystemInfo();
  // sError is replaced by the full report, so the caller also holds what was shown or logged.
  sError = ReportTextOf(services_.clock.NowAsGeneralDateText(), sError, CurrentPendingError(),
                        system);
  // A report that arrives while the dialog shows an earlier one (a timer routine running inside
  // the modal wait) goes to the error log, so neither report is lost.
  if (silent_ || services_.dialog.IsOpen()) {
    // The log's result is ignored, and the method returns false on both paths.
    services_.errorLog.AppendLine(ErrorLogPath(), sError);
    return false;
  }
  services_.dialog.ShowData(kReportCaption, ReportInstruction(), sError,
                            ReportUrl(services_.settings.Text(setting::ReportServerHost)),
                            /*bModal=*/true, /*bEditable=*/true);
  return false;
}

std::wstring cErrorHandler::ReportInstruction() const {
  return kInstructionText + services_.settings.Text(setting::SupportEmail);
}

// Relies on the data folder ending in a backslash. The folder is asked for on each call, so one
// set after construction is used.
std::wstring cErrorHandler::ErrorLogPath() const { return services_.dataFolder() + L"ErrorLog.txt"; }

std::wstring cErrorHandler::MakeDebugString(bool bGetError) const {
  constexpr std::size_t kLabelWidth = 13;
  // One wider than kLabelWidth, so "Last DLL Error" (14 characters) takes no padding and "Error
  // Source" (13) takes a single space before the TAB.
  constexpr std::size_t kErrorLabelWidth = 14;
  std::wstring text;
  if (bGetError) {
    const PendingError& pending = CurrentPendingError();
    text += L"Error # " + DecimalText(pending.number) + L"\t" + pending.description + kCrLf;
    text += kCrLf;
    text += LabelledLine(L"Last DLL Error", kErrorLabelWidth, DecimalText(pending.lastDllError)) + kCrLf;
    text += LabelledLine(L"Error  Source", kErrorLabelWidth, pending.source) + kCrLf;
    text += LabelledLine(L"Error Line", kErrorLabelWidth, DecimalText(pending.line)) + kCrLf;
  }
  text += std::wstring(app::kTitle) + L" -- " + DecimalText(app::kVersionMajor) + L"." +
          DecimalText(app::kVersionMinor) + L"." + DecimalText(app::kVersionRevision) + kCrLf;
  text += kCrLf;
  text += LabelledLine(L"IE Version", kLabelWidth, systemInfo_.IEVersionWithMinorVersion()) + kCrLf;
  text += LabelledLine(L"OS", kLabelWidth,
                       systemInfo_.Platform() + L"." + DecimalText(systemInfo_.BuildNumber())) +
          kCrLf;
  text += kCrLf;
  text += LabelledLine(L"app path", kLabelWidth, services_.programFolder) + kCrLf;
  text += LabelledLine(L"sInfoPath", kLabelWidth, services_.dataFolder()) + kCrLf;
  // The last line has no CRLF, so the text ends without an empty line.
  text += LabelledLine(L"Root Drive", kLabelWidth, systemInfo_.Root());
  return text;
}

void cErrorHandler::AddToMessageQueue(const std::wstring& sMessage) {
  if (!queue_) return;
  // Duplicates are compared as whole strings and dropped, keeping the first one's position.
  if (std::find(queue_->begin(), queue_->end(), sMessage) != queue_->end()) return;
  queue_->push_back(sMessage);
}

}  // namespace dav
