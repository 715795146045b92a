#pragma once
// Every message box and question the program shows goes through this interface, so that tests
// can read what was asked and give the answer.
#include <string>
#include <string_view>

namespace dav {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Exclamation, Critical, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual PromptAnswer Ask(std::wstring_view text, std::wstring_view caption,
                           PromptButtons buttons, PromptIcon icon) = 0;

  // A plain message with an OK button and no icon.
  void Tell(std::wstring_view text, std::wstring_view caption) {
    Ask(text, caption, PromptButtons::Ok, PromptIcon::None);
  }
};

}  // namespace dav
