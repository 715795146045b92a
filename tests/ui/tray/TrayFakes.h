/*
 * Three fakes that share one EventLog, held by reference, so a test can check the order of calls
 * across the shell, the host and the alert window; the log must outlive all three. The
 * notification area keeps a copy of every record it is given, tagged Add, Modify or Delete. The
 * host counts main-window shows, keeps each menu it pops up and returns a preset choice. The alert
 * window tracks its visibility and pictures and reports a dragging flag the test sets. Icon and
 * picture changes go into their own vectors only and leave the log untouched.
 */
#pragma once
// In-memory stand-ins for the shell's notification area and the windows around the tray icon.
// Every call is recorded, in order, in one shared log of short words.
#include <optional>
#include <string>
#include <vector>

#include "ui/tray/NotificationArea.h"
#include "ui/tray/TrayHost.h"

namespace dav::testing {

using EventLog = std::vector<std::string>;

class FakeNotificationArea final : public tray::NotificationArea {
 public:
  enum class Command { Add, Modify, Delete };
  struct Call {
    Command command;
    tray::TrayIconRecord record;
  };

  // Only the reference is kept, so the log passed in must live at least as long as this fake.
  explicit FakeNotificationArea(EventLog& log) : log_(log) {}
  void Add(const tray::TrayIconRecord& record) override { Record(Command::Add, record, "add"); }
  void Modify(const tray::TrayIconRecord& record) override {
    Record(Command::Modify, record, "modify");
  }
  void Delete(const tray::TrayIconRecord& record) override {
    Record(Command::Delete, record, "delete");
  }

  // Public so tests can read the command and the copied record of each call, in call order.
  std::vector<Call> calls;

 private:
  // Appends to both records in the same step, so `calls` and the Add, Modify and Delete words in
  // the log always line up one to one.
  void Record(Command command, const tray::TrayIconRecord& record, const char* word) {
    calls.push_back({command, record});
    log_.push_back(word);
  }
  EventLog& log_;
};

class FakeTrayHost final : public tray::TrayHost {
 public:
  explicit FakeTrayHost(EventLog& log) : log_(log) {}

  void ShowMainWindow() override {
    ++shows;
    log_.push_back("show");
  }
  void SetMainWindowIcon(std::wstring_view imageKey) override {
    windowIcons.emplace_back(imageKey);
  }
  // Returns `choice` as the test set it; an empty optional stands for a menu dismissed without a
  // pick, as MenuDismissedRunsNothing relies on.
  std::optional<tray::TrayCommand> PopUpMenu(const tray::TrayMenu& menu) override {
    menusShown.push_back(menu);
    log_.push_back("menu");
    return choice;
  }

  int shows = 0;
  std::vector<std::wstring> windowIcons;
  std::vector<tray::TrayMenu> menusShown;
  std::optional<tray::TrayCommand> choice;  // what the user picks from the menu

 private:
  EventLog& log_;
};

class FakeAlertWindow final : public tray::AlertWindowView {
 public:
  explicit FakeAlertWindow(EventLog& log) : log_(log) {}

  void ShowPicture(std::wstring_view imageKey) override { pictures.emplace_back(imageKey); }
  void Hide() override {
    visible = false;
    log_.push_back("alert hide");
  }
  void MakeVisible() override {
    visible = true;
    log_.push_back("alert show");
  }
  // Reports whatever the test put in `dragging`; the tray reads it when deciding whether to hide
  // the window after a flash.
  bool IsDragging() const override { return dragging; }

  std::vector<std::wstring> pictures;
  bool visible = false;
  bool dragging = false;

 private:
  EventLog& log_;
};

}  // namespace dav::testing
