#pragma once
// The error report dialog as the error handler sees it: shown once at a time, with the report
// text the user may edit and send.
#include <string>

namespace dav {

class ReportDialog {
 public:
  virtual ~ReportDialog() = default;
  // True while the dialog is loaded (shown and not yet closed).
  virtual bool IsOpen() const = 0;
  // Sets the caption, the instruction text and the report text, keeps the report URL, lets the
  // report be edited when bEditable, and shows the dialog: modally (returning once it is closed)
  // when bModal, else modeless. While the dialog is open a second call changes nothing.
  virtual void ShowData(const std::wstring& sCaption, const std::wstring& sTitle,
                        const std::wstring& sMessage, const std::wstring& sURL, bool bModal,
                        bool bEditable) = 0;
};

}  // namespace dav
