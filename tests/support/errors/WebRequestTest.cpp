// SendWebRequest over WinHTTP against a local server.
#include "support/errors/WebRequest.h"

#include "support/errors/BackgroundGet.h"

#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "LocalHttpServer.h"
#include "fakes/ScriptedPrompts.h"

namespace dav {
namespace {

TEST(SendWebRequest, FetchesTheUrlFollowedByTheDataAndReturnsTheReplyWhenAsked) {
  testing::LocalHttpServer server("reply \xE9");
  testing::ScriptedPrompts prompts;
  WinHttpTransfer transfer;
  const std::wstring base = L"http://" + server.Host() + L"/errorsubmission.asp?";
  std::wstring url = base;
  const std::wstring reply =
      SendWebRequest(transfer, L"Time=1;email=", url, true, prompts, [] { return true; });
  EXPECT_EQ(url, base + L"Time=1;email=");
  wchar_t expected[16] = {};
  MultiByteToWideChar(CP_ACP, 0, "reply \xE9", -1, expected, 16);
  EXPECT_EQ(reply, expected);

  std::wstring again = base;
  EXPECT_EQ(SendWebRequest(transfer, L"Time=2;email=", again, false, prompts, [] { return true; }), L"");
  ASSERT_TRUE(server.WaitForRequests(2));
  const std::vector<std::string> expectedLines = {"GET /errorsubmission.asp?Time=1;email= HTTP/1.1",
                                                  "GET /errorsubmission.asp?Time=2;email= HTTP/1.1"};
  EXPECT_EQ(server.RequestLines(), expectedLines);
  EXPECT_TRUE(prompts.shown.empty());
}

TEST(SendWebRequest, AFailedTransferIsIgnored) {
  testing::ScriptedPrompts prompts;
  WinHttpTransfer transfer;
  transfer.SetRequestTimeout(5);
  std::wstring url = L"http://127.0.0.1:1/errorsubmission.asp?";  // nothing listens on port 1
  EXPECT_EQ(SendWebRequest(transfer, L"x", url, true, prompts, [] { return true; }), L"");
  EXPECT_TRUE(prompts.shown.empty());
}

TEST(SendWebRequest, WithoutAConnectionNothingIsFetched) {
  testing::ScriptedPrompts prompts;
  WinHttpTransfer transfer;
  std::wstring url = L"http://127.0.0.1:1/errorsubmission.asp?";
  EXPECT_EQ(SendWebRequest(transfer, L"x", url, true, prompts, [] { return false; }), L"");
  EXPECT_EQ(url, L"http://127.0.0.1:1/errorsubmission.asp?");
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].caption, L"Tarnbeck Dav Od Aveduze");
}

TEST(BackgroundGet, FetchesOnAThreadOfItsOwnAndKeepsTheReply) {
  testing::LocalHttpServer server("reply");
  BackgroundGet get(L"http://" + server.Host() + L"/errorsubmission.asp?Time=3", std::chrono::seconds(20));
  ASSERT_TRUE(testing::WaitUntil([&] { return get.Finished(); }));
  EXPECT_EQ(get.Reply(), std::optional<std::string>("reply"));
  EXPECT_EQ(server.RequestLines(),
            std::vector<std::string>{"GET /errorsubmission.asp?Time=3 HTTP/1.1"});
}

TEST(BackgroundGet, AServerThatNeverRepliesEndsTheTransferAtItsDeadlineWithoutAReply) {
  testing::LocalHttpServer server(testing::LocalHttpServer::kNeverReply);
  BackgroundGet get(L"http://" + server.Host() + L"/x", std::chrono::seconds(2));
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_TRUE(testing::WaitUntil([&] { return get.Finished(); }, std::chrono::seconds(30)));
  EXPECT_EQ(get.Reply(), std::nullopt);
}

}  // namespace
}  // namespace dav
