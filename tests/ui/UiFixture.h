// An application on the headless backend, a user to play, and a log that
// handlers write to so a test can compare the order of events.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::ui::testing {

class UiFixture : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  Application app{backend, backend.HeadlessServices()};
  HeadlessUser user{app};
  std::vector<std::string> log;

  NotifyEvent Logs(std::string what) {
    return [this, what](Component& sender) { log.push_back(what + " " + sender.Name()); };
  }
  void LogEnterExit(WinControl& control) {
    control.OnEnter = Logs("enter");
    control.OnExit = Logs("exit");
  }
};

}  // namespace r10::ui::testing
