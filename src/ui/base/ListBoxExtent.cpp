#include "ui/base/ListBoxExtent.h"

#include <algorithm>
#include <string>

namespace dav::ui {

void FitListBoxExtent(HWND list) {
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  if (count == LB_ERR) return;
  const HDC dc = GetDC(list);
  if (dc == nullptr) return;
  const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  std::wstring text;
  for (LRESULT index = 0; index < count; ++index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) continue;
    text.assign(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got =
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    if (got == LB_ERR) continue;
    SIZE size{};
    if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(got), &size)) widest = std::max(widest, size.cx);
  }
  // The list box draws its text a little way in from the left; an average character's width
  // leaves room on both sides.
  TEXTMETRICW metrics{};
  if (widest > 0 && GetTextMetricsW(dc, &metrics)) widest += metrics.tmAveCharWidth;
  SelectObject(dc, oldFont);
  ReleaseDC(list, dc);
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

}  // namespace dav::ui
