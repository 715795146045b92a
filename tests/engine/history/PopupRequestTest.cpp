#include "engine/history/PopupRequest.h"

#include <gtest/gtest.h>

#include "platform/errors/RuntimeError.h"

namespace dav {
namespace {

PopupRequest InternetExplorerPopup() {
  PopupRequest request;
  request.browser = L"IE";
  request.url = L"http://ads.example.com/win?a=1";
  request.flags = 64;
  request.postData = L"q=1";
  request.headers = L"Referer: http://example.com/\r\n";
  request.height = 422;
  request.width = -5;
  request.left = 10;
  request.top = 0;
  request.statusBar = true;
  request.menuBar = false;
  request.toolBar = true;
  return request;
}

TEST(PopupRequest, RecordHoldsEveryFieldAsText) {
  const PopupRecord record = RecordOf(InternetExplorerPopup());
  const PopupRecord expected{L"IE",    L"http://ads.example.com/win?a=1",
                             L"",      L"64",
                             L"q=1",   L"Referer: http://example.com/\r\n",
                             L"422",   L"-5",
                             L"10",    L"0",
                             L"True",  L"False",
                             L"True"};
  EXPECT_EQ(record, expected);
}

TEST(PopupRequest, ReadingARecordBackGivesTheRequestWithoutItsFrameName) {
  auto request = InternetExplorerPopup();
  request.frameName = L"_blank";
  const PopupRequest back = RequestOf(RecordOf(request));
  EXPECT_EQ(back.frameName, L"");
  request.frameName.clear();
  EXPECT_EQ(RecordOf(back), RecordOf(request));
}

TEST(PopupRequest, NetscapeEntriesCarryZerosAndEveryBar) {
  const PopupRecord expected{L"NN", L"http://x.example/", L"", L"0", L"", L"", L"0",
                             L"0",  L"0",                 L"0", L"True", L"True", L"True"};
  EXPECT_EQ(NetscapeRecord(L"http://x.example/"), expected);
}

TEST(PopupRequest, UnreadableNumbersOrTruthValuesRaise) {
  auto record = RecordOf(InternetExplorerPopup());
  record.height = L"tall";
  EXPECT_THROW(RequestOf(record), RuntimeError);
  record = RecordOf(InternetExplorerPopup());
  record.menuBar = L"maybe";
  EXPECT_THROW(RequestOf(record), RuntimeError);
}

}  // namespace
}  // namespace dav
