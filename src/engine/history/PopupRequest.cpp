#include "engine/history/PopupRequest.h"

#include <utility>

#include "platform/Text.h"
#include "settings/ValueConversion.h"

namespace dav {

namespace {
std::wstring TruthText(bool value) { return value ? L"True" : L"False"; }
}  // namespace

PopupRecord RecordOf(PopupRequest request) {
  PopupRecord record;
  record.browser = std::move(request.browser);
  record.url = std::move(request.url);
  record.frameName = std::move(request.frameName);
  record.flags = DecimalText(request.flags);
  record.postData = std::move(request.postData);
  record.headers = std::move(request.headers);
  record.height = DecimalText(request.height);
  record.width = DecimalText(request.width);
  record.left = DecimalText(request.left);
  record.top = DecimalText(request.top);
  record.statusBar = TruthText(request.statusBar);
  record.menuBar = TruthText(request.menuBar);
  record.toolBar = TruthText(request.toolBar);
  return record;
}

PopupRequest RequestOf(const PopupRecord& record) {
  PopupRequest request;
  request.browser = record.browser;
  request.url = record.url;
  request.flags = ToWholeNumber(record.flags);
  request.postData = record.postData;
  request.headers = record.headers;
  request.height = ToWholeNumber(record.height);
  request.width = ToWholeNumber(record.width);
  request.left = ToWholeNumber(record.left);
  request.top = ToWholeNumber(record.top);
  request.statusBar = ToTruth(record.statusBar);
  request.menuBar = ToTruth(record.menuBar);
  request.toolBar = ToTruth(record.toolBar);
  return request;
}

PopupRecord NetscapeRecord(std::wstring url) {
  PopupRequest request;
  request.browser = kNetscapeKind;
  request.url = std::move(url);
  return RecordOf(std::move(request));
}

}  // namespace dav
