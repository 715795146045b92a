#include "platform/win32/Win32Platform.h"

#include "platform/TickPath.h"

namespace dav {

DAV_TICK_PATH std::uint32_t Win32Clock::TickCount() const { return GetTickCount(); }

std::wstring Win32Clock::NowAsGeneralDateText() const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t date[128] = {};
  wchar_t time[128] = {};
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128, nullptr);
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, time, 128);
  return std::wstring(date) + L" " + time;
}

}  // namespace dav
