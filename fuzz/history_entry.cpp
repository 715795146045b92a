// A history entry's texts as the reopening reads them back (numbers and truth values), and the
// number reading of the counter caption. An entry that reads back must read back the same after
// being written again.
#include <cmath>
#include <cstdint>

#include "FuzzInput.h"
#include "engine/history/ExtractNumber.h"
#include "engine/history/PopupRequest.h"
#include "platform/errors/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dav;
  fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  PopupRecord record;
  for (std::wstring* field :
       {&record.browser, &record.url, &record.frameName, &record.flags, &record.postData,
        &record.headers, &record.height, &record.width, &record.left, &record.top,
        &record.statusBar, &record.menuBar, &record.toolBar}) {
    *field = in.Field();
  }
  ExtractNumber(record.url, (mode & 1) != 0);
  try {
    const PopupRequest request = RequestOf(record);
    const PopupRecord written = RecordOf(request);
    const PopupRecord again = RecordOf(RequestOf(written));
    DAV_FUZZ_CHECK(again == written);
    DAV_FUZZ_CHECK(written.url == record.url && written.postData == record.postData);
  } catch (const RuntimeError&) {
    // Type mismatch or overflow: the opener shows it to the user.
  }
  return 0;
}
