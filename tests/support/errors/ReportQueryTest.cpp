// The query that carries a report: every value encoded, the pairs and separators kept.
#include "support/errors/ReportQuery.h"

#include <gtest/gtest.h>

namespace dav {
namespace {

// Latin-1 as the bytes: what the ANSI code page 1252 gives for these texts.
std::string Latin1(std::wstring_view text) {
  std::string bytes;
  for (const wchar_t c : text) bytes += static_cast<char>(c <= 0xFF ? c : '?');
  return bytes;
}

constexpr wchar_t kReport[] =
    L"Time=12/4/2002 1:02:03 PM;Text=System Information Is Unavailable At This Time;"
    L"ErrorNumber=0;ErrorDescription=;LineNumber=0;OS=Windows 98;IE=6.0";

TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(PercentEncode("AZaz09-._~"), L"AZaz09-._~");
  EXPECT_EQ(PercentEncode(" ;=&#%+/?:\r\n"), L"%20%3B%3D%26%23%25%2B%2F%3F%3A%0D%0A");
  EXPECT_EQ(PercentEncode("\xE9\xFF"), L"%E9%FF");
  EXPECT_EQ(PercentEncode(""), L"");
}

TEST(ReportQuery, EmptyEmailStillEndsWithTheEmailPair) {
  EXPECT_EQ(BuildReportQuery(kReport, L"", Latin1),
            L"Time=12%2F4%2F2002%201%3A02%3A03%20PM;Text=System%20Information%20Is%20Unavailable"
            L"%20At%20This%20Time;ErrorNumber=0;ErrorDescription=;LineNumber=0;OS=Windows%2098;"
            L"IE=6.0;email=");
}

TEST(ReportQuery, SeparatorsInsideValuesCannotMakeNewPairs) {
  const std::wstring report =
      L"Time=1/2/2003 4:05:06 AM;Text=a b;c=d&e#f\r\ng;ErrorNumber=5;"
      L"ErrorDescription=100% sure?;LineNumber=7;OS=Windows 2000;IE=5.50";
  EXPECT_EQ(BuildReportQuery(report, L"me+you@host.example;x=y", Latin1),
            L"Time=1%2F2%2F2003%204%3A05%3A06%20AM;Text=a%20b%3Bc%3Dd%26e%23f%0D%0Ag;"
            L"ErrorNumber=5;ErrorDescription=100%25%20sure%3F;LineNumber=7;OS=Windows%202000;"
            L"IE=5.50;email=me%2Byou%40host.example%3Bx%3Dy");
}

TEST(ReportQuery, TextOutsideAsciiIsEncodedFromItsBytes) {
  EXPECT_EQ(BuildReportQuery(L"Time=t;Text=Fehler in Datei Ärger.txt;ErrorNumber=0;"
                             L"ErrorDescription=;LineNumber=0;OS=Windows 98;IE=6.0",
                             L"jos\u00e9@example.org", Latin1),
            L"Time=t;Text=Fehler%20in%20Datei%20%C4rger.txt;ErrorNumber=0;ErrorDescription=;"
            L"LineNumber=0;OS=Windows%2098;IE=6.0;email=jos%E9%40example.org");
}

TEST(ReportQuery, EditedReportIsSentAsEdited) {
  struct Case {
    const char* name;
    const wchar_t* report;
    const wchar_t* query;
  };
  const Case cases[] = {
      {"note appended to the last value",
       L"Time=t;Text=x;ErrorNumber=0;ErrorDescription=;LineNumber=0;OS=Windows 98;IE=6.0 it broke",
       L"Time=t;Text=x;ErrorNumber=0;ErrorDescription=;LineNumber=0;OS=Windows%2098;"
       L"IE=6.0%20it%20broke;email=a"},
      {"a pair removed",
       L"Time=t;Text=x;ErrorNumber=0;LineNumber=0;OS=Windows 98;IE=6.0",
       L"Time=t;Text=x;ErrorNumber=0;LineNumber=0;OS=Windows%2098;IE=6.0;email=a"},
      {"a note in front of the pairs",
       L"I clicked; then Time=t;Text=x;ErrorNumber=0;ErrorDescription=;LineNumber=0;OS=o;IE=6.0",
       L"I%20clicked%3B%20then%20Time%3Dt;Text=x;ErrorNumber=0;ErrorDescription=;LineNumber=0;"
       L"OS=o;IE=6.0;email=a"},
      {"no pairs at all", L"it crashed; sorry", L"it%20crashed%3B%20sorry;email=a"},
      {"everything deleted", L"", L";email=a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildReportQuery(c.report, L"a", Latin1), c.query) << c.name;
  }
}

// Values that hold a separator and a key, or what looks like an escape, reach the server as they
// were, each in its own pair.
TEST(ReportQuery, EveryValueOfABuiltReportRoundTripsToItsOwnPair) {
  const ReportFields fields{L"t;Text=x",
                            L"C:\\a;ErrorNumber=99;b.txt",
                            L"53",
                            L"100% sure; %3B stays",
                            L"7",
                            L"Windows 98;IE=",
                            L"6.0%25"};
  const std::wstring report = MakeReportText(fields);
  EXPECT_EQ(report,
            L"Time=t%3BText=x;Text=C:\\a%3BErrorNumber=99%3Bb.txt;ErrorNumber=53;"
            L"ErrorDescription=100%25 sure%3B %253B stays;LineNumber=7;OS=Windows 98%3BIE=;"
            L"IE=6.0%2525");
  EXPECT_EQ(BuildReportQuery(report, L"50%3B%25@host", Latin1),
            L"Time=t%3BText%3Dx;Text=C%3A%5Ca%3BErrorNumber%3D99%3Bb.txt;ErrorNumber=53;"
            L"ErrorDescription=100%25%20sure%3B%20%253B%20stays;LineNumber=7;"
            L"OS=Windows%2098%3BIE%3D;IE=6.0%2525;email=50%253B%2525%40host");
  for (const std::wstring_view value : {fields.time, fields.text, fields.errorDescription,
                                        fields.os, fields.ie}) {
    EXPECT_EQ(UnescapeReportValue(EscapeReportValue(value)), value);
  }
}

TEST(ReportQuery, ReportUrlNamesTheHostAndTheFixedPath) {
  EXPECT_EQ(ReportUrl(L"127.0.0.1:8080"), L"http://127.0.0.1:8080/errorsubmission.asp?");
  EXPECT_EQ(ReportUrl(L"errors.example"), L"http://errors.example/errorsubmission.asp?");
}

}  // namespace
}  // namespace dav
