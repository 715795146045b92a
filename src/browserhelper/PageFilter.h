#pragma once
// The ad and web-bug filter applied to one loaded document (a page or a frame; the browser
// announces each with DocumentComplete). The document is walked through its automation names, as
// a script of the page would: images ("images"), plug-ins ("embeds", and the "object" elements),
// each with its source, width and height. A removed item is hidden (style display "none"); a web
// bug gets the visible bug image as its source.
#include <oaidl.h>

#include <string>

#include "browserhelper/AdFilterRules.h"

namespace dav::hook {

struct PageFilterCount {
  int looked = 0;
  int removed = 0;
  int replaced = 0;
};

// page: the document's address. Items that cannot be read are left alone.
PageFilterCount FilterDocument(IDispatch* document, const std::wstring& page, const AdFilterSettings& settings,
                               const AdPatternList& patterns);

// The visible bug image, as a data: address (the browser shows it from any page).
const wchar_t* WebBugImageAddress();
inline constexpr int kWebBugImageSize = 16;

}  // namespace dav::hook
