#pragma once
// Records every message box and question, and answers from a script (OK / the first button when
// the script runs out).
#include <deque>
#include <string>
#include <vector>

#include "platform/Prompts.h"

namespace dav::testing {

struct ShownPrompt {
  std::wstring text;
  std::wstring caption;
  PromptButtons buttons;
  PromptIcon icon;
};

class ScriptedPrompts final : public Prompts {
 public:
  PromptAnswer Ask(std::wstring_view text, std::wstring_view caption, PromptButtons buttons,
                   PromptIcon icon) override {
    shown.push_back({std::wstring(text), std::wstring(caption), buttons, icon});
    if (!answers.empty()) {
      const auto answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                             : PromptAnswer::Yes;
  }

  std::deque<PromptAnswer> answers;
  std::vector<ShownPrompt> shown;
};

}  // namespace dav::testing
