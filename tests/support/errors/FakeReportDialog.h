#pragma once
// A report dialog that records what it was asked to show. While "shown" it counts as open, and
// whileShown runs inside that time, as a timer routine would inside the modal wait.
#include <functional>
#include <string>
#include <vector>

#include "support/errors/ReportDialog.h"

namespace dav::testing {

struct ShownReport {
  std::wstring caption, title, message, url;
  bool modal = false;
  bool editable = false;
};

class FakeReportDialog final : public ReportDialog {
 public:
  bool IsOpen() const override { return open; }
  void ShowData(const std::wstring& sCaption, const std::wstring& sTitle,
                const std::wstring& sMessage, const std::wstring& sURL, bool bModal,
                bool bEditable) override {
    shown.push_back({sCaption, sTitle, sMessage, sURL, bModal, bEditable});
    open = true;
    if (whileShown) whileShown();
    open = false;
  }

  bool open = false;
  std::function<void()> whileShown;
  std::vector<ShownReport> shown;
};

}  // namespace dav::testing
