// The protected list as outside data: any list file, any address a browser helper hands over, any
// text typed into the input box, and the site-name and scheme rules on any address. Whatever
// happens, a list that was never read is never written, and a saved list reads back as it was
// (reversed, without the entries the file cannot hold).
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "fakes/MemoryListFileStorage.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "helperlink/com/HelperRequests.h"
#include "helperlink/protected/ProtectedSiteCommands.h"

namespace {

using namespace dav;

bool HoldsLineBreak(const std::wstring& entry) {
  return entry.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring::npos;
}

void CheckSiteRules(const std::wstring& url) {
  const std::wstring stripped = StripScheme(url);
  DAV_FUZZ_CHECK(stripped.size() <= url.size());
  DAV_FUZZ_CHECK(url.compare(url.size() - stripped.size(), stripped.size(), stripped) == 0);
  const std::wstring site = SiteNameFromURL(url);
  DAV_FUZZ_CHECK(site.size() <= stripped.size());
  DAV_FUZZ_CHECK(stripped.find(site) != std::wstring::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  testing::MemoryListFileStorage files;
  testing::RecordingErrorReporter errors;
  testing::ScriptedPrompts prompts;
  ProtectedSites sites(files, errors, L"C:\\Data\\");
  const std::wstring path = sites.ListFilePath();
  files.files[path] = in.Field();
  const std::wstring fileAtStart = files.files[path];
  files.unreadable = (mode & 1) != 0;
  sites.Load();

  std::wstring typed;
  ProtectedSiteCommands commands(
      sites, prompts, [&](std::wstring_view, std::wstring_view) { return typed; }, [] {});
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    std::wstring text = in.Field();
    switch (op % 6) {
      case 0: AddToProtectedSites(text, sites, prompts, L"title"); break;
      case 1:
        typed = text;
        commands.AddTitle();
        break;
      case 2: commands.RemoveTitle(text.size() % (sites.ListItems().size() + 1)); break;
      case 3: CheckSiteRules(text); break;
      case 4: {
        const bool isProtected = sites.IsProtectedAddress(text);
        DAV_FUZZ_CHECK(!text.empty() || !isProtected);
        FindInCollection(text, sites.gProtectedTitles(), (op & 0x40) != 0);
        break;
      }
      default: files.unreadable = (op & 0x80) != 0; break;
    }
    for (const auto& entry : sites.gProtectedTitles()) DAV_FUZZ_CHECK(!HoldsLineBreak(entry));
  }

  if (!sites.Loaded()) {
    DAV_FUZZ_CHECK(files.writes == 0);
    DAV_FUZZ_CHECK(files.files[path] == fileAtStart);
    return 0;
  }
  if (!sites.Save()) return 0;
  TitleCollection expected;
  for (auto entry = sites.gProtectedTitles().rbegin(); entry != sites.gProtectedTitles().rend();
       ++entry) {
    if (!entry->empty() && CheckEntry(*entry, files) == EntryProblem::None) expected.push_back(*entry);
  }
  TitleCollection reread;
  files.unreadable = false;
  DAV_FUZZ_CHECK(ReadListFile(path, reread, files, errors));
  DAV_FUZZ_CHECK(reread == expected);
  return 0;
}
