#pragma once
// The program's error handler: turns an error trap's short description into a one-line report
// (time, description, pending error, Windows platform, browser version), shows it in the report
// dialog or, in silent mode, appends it to the error log "ErrorLog.txt" in the data folder. It
// also builds the diagnostic text of the diagnostics dialog and keeps a small message queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "platform/errors/ErrorReporter.h"
#include "support/errors/ReportDialog.h"
#include "support/errors/TextAppender.h"
#include "support/sysinfo/SystemInfo.h"

namespace dav {

// What the handler needs from the rest of the program.
struct ErrorHandlerServices {
  const Clock& clock;
  // A fresh cSystemInfo: one is made with the handler, and one more for every report.
  std::function<cSystemInfo()> makeSystemInfo;
  // The report server's host and the support e-mail address, read when a report is shown.
  const AppSettings& settings;
  ReportDialog& dialog;
  TextAppender& errorLog;
  // The data folder sInfoPath (trailing backslash); start-up sets it after the handler exists.
  std::function<std::wstring()> dataFolder;
  // The folder that holds the program's executable file.
  std::wstring programFolder;
};

using MessageQueueCollection = std::vector<std::wstring>;

class cErrorHandler final : public ErrorReporter {
 public:
  explicit cErrorHandler(ErrorHandlerServices services);

  // Replaces sError by the complete report text and shows it in the report dialog (modal, so it
  // returns once the dialog has been closed). In silent mode, or when the dialog is already open
  // with an earlier report, the report is appended to the error log instead. Returns false.
  bool StringError(std::wstring& sError) override;

  void Silent(bool LogQuietly) { silent_ = LogQuietly; }
  bool Silent() const { return silent_; }

  // The diagnostic text, lines separated by CR LF, without a final line break; with bGetError the
  // pending error's block stands in front.
  std::wstring MakeDebugString(bool bGetError = false) const;

  // The queue is no collection at all until it is cleared or assigned.
  void MessageQueue(std::shared_ptr<MessageQueueCollection> vData) { queue_ = std::move(vData); }
  std::shared_ptr<MessageQueueCollection> MessageQueue() const { return queue_; }
  void ClearMessageQueue() { queue_ = std::make_shared<MessageQueueCollection>(); }
  // Appends sMessage unless an equal text is queued already; does nothing without a queue.
  void AddToMessageQueue(const std::wstring& sMessage);

  // The instruction text of the report dialog, ending in the support e-mail address.
  std::wstring ReportInstruction() const;
  std::wstring ErrorLogPath() const;

 private:
  ErrorHandlerServices services_;
  bool silent_ = false;
  cSystemInfo systemInfo_;
  std::shared_ptr<MessageQueueCollection> queue_;
};

}  // namespace dav
