#pragma once
// The query that carries an error report to the report server.
//
// The report text is a line of key=value pairs joined by ";" (Time, Text, ErrorNumber,
// ErrorDescription, LineNumber, OS, IE), followed on sending by the pair "email". Each value is
// percent-encoded so that spaces, ";", "=", "&", "#" and line breaks in a description or in what
// the user typed cannot change or break the request; the separators stay as they are.
#include <functional>
#include <string>
#include <string_view>

namespace dav {

// The values of one report, in the order of the report line.
struct ReportFields {
  std::wstring time;
  std::wstring text;
  std::wstring errorNumber;
  std::wstring errorDescription;
  std::wstring lineNumber;
  std::wstring os;
  std::wstring ie;
};

// A value as the report line carries it: "%" as "%25" and ";" as "%3B", so that a value holding
// ";ErrorNumber=" (a path, an error text) cannot pose as the next pair. UnescapeReportValue undoes
// it and leaves any other "%" alone.
std::wstring EscapeReportValue(std::wstring_view value);
std::wstring UnescapeReportValue(std::wstring_view value);

// "Time=...;Text=...;ErrorNumber=...;ErrorDescription=...;LineNumber=...;OS=...;IE=...", each
// value escaped.
std::wstring MakeReportText(const ReportFields& fields);

// Converts text to the bytes that are percent-encoded (the system's ANSI code page in the program).
using TextToBytes = std::function<std::string(std::wstring_view)>;

// Every byte except letters, digits and "-._~" as %XX (upper-case hex digits).
std::wstring PercentEncode(std::string_view bytes);

// The (possibly edited) report text with ";email=" and the e-mail address appended, each value
// encoded. The text is split at the report's keys in their order and each value unescaped
// (UnescapeReportValue) before it is encoded; text the user wrote before the first key is treated
// the same way. The e-mail address is encoded as typed.
std::wstring BuildReportQuery(std::wstring_view reportText, std::wstring_view email,
                              const TextToBytes& toBytes);

// "http://" host "/errorsubmission.asp?"; host may carry a port (127.0.0.1:8080).
std::wstring ReportUrl(std::wstring_view host);

}  // namespace dav
