#pragma once
// One blocked pop-up as the history keeps it: every field as text, the way the history list shows
// it (numbers in decimal, truth values "True" / "False", empty where the source had nothing), and
// what the history did not keep of it (HistoryLimits).
#include <string>

namespace dav {

struct PopupRecord {
  std::wstring browser;  // "IE" or "NN"
  std::wstring url;
  std::wstring frameName;
  std::wstring flags;
  std::wstring postData;
  std::wstring headers;
  std::wstring height;
  std::wstring width;
  std::wstring left;
  std::wstring top;
  std::wstring statusBar;
  std::wstring menuBar;
  std::wstring toolBar;
  // Only the beginning of the address was kept: the entry can no longer be opened.
  bool addressCut = false;
  // The post data and headers were given up (both empty here): the entry opens by its address.
  bool postDataDropped = false;

  bool operator==(const PopupRecord&) const = default;
};

// Where the blocking engine reports a pop-up it has stopped.
class BlockedPopupSink {
 public:
  virtual ~BlockedPopupSink() = default;
  // A pop-up closed without reading its address (accelerated mode): only announced.
  virtual void PopUpWasBlocked() = 0;
  // A pop-up stopped with its address: becomes a history entry, which also announces it.
  virtual void AddPopupToList(const PopupRecord& popup) = 0;
};

}  // namespace dav
