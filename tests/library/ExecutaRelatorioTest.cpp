/*
 * Checks when a report form is shown and when its release is asked for, by running
 * ExecutaRelatorio with a recording form and injected clocks. Execute fixes the server's time,
 * shifts the local clock by a difference in days and returns the form's calls, the warnings and
 * the result together. Modal runs are tried on both sides of the limit, non-modal ones far beyond
 * it, and both with a server clock that throws.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "library/ExecutaRelatorio.h"
#include "platform/Error.h"
#include "support/FixedClock.h"

namespace r10::library {
namespace {

class RecordingForm : public TReportFormHandle {
 public:
  void Show() override { Events.push_back("show"); }
  void ShowModal() override { Events.push_back("modal"); }
  std::vector<std::string> Events;
};

// Differences are in days: 0.125 is 3 hours, and one second more is the smallest step tried beyond
// the limit.
constexpr double kSecond = 1.0 / 86400;

struct Outcome {
  std::vector<std::string> Events;
  std::vector<std::string> Warnings;
  bool Release = false;
};

Outcome Execute(double localMinusServer, bool modal) {
  const platform::TDateTime server = platform::EncodeDateTime({2024, 10, 7, 14, 5, 9});
  const test::FixedClock local(server + localMinusServer);
  RecordingForm form;
  Outcome run;
  const ExecutaRelatorioServices services{
      [server] { return server; }, &local,
      [&](const std::string& text) { run.Warnings.push_back(text); }};
  run.Release = ExecutaRelatorio(form, modal, services);
  run.Events = form.Events;
  return run;
}

TEST(ExecutaRelatorioTest, AModalRunNeedsClocksAtMostThreeHoursApart) {
  const struct {
    const char* Case;
    double Difference;
    bool Shown;
  } cases[] = {
      {"same time", 0, true},
      {"exactly 3 h ahead", 0.125, true},
      {"exactly 3 h behind", -0.125, true},
      {"3 h 1 s ahead", 0.125 + kSecond, false},
      {"3 h 1 s behind", -0.125 - kSecond, false},
      {"a day apart", 1, false},
  };
  for (const auto& c : cases) {
    const Outcome run = Execute(c.Difference, true);
    // A modal run asks for release even when it was refused and the form never shown.
    EXPECT_TRUE(run.Release) << c.Case;
    if (c.Shown) {
      EXPECT_EQ(run.Events, std::vector<std::string>{"modal"}) << c.Case;
      EXPECT_TRUE(run.Warnings.empty()) << c.Case;
    } else {
      EXPECT_TRUE(run.Events.empty()) << c.Case;
      EXPECT_EQ(
          run.Warnings,
          std::vector<std::string>{"Data/hora do servidor é muito diferente do computador local."})
          << c.Case;
    }
  }
}

TEST(ExecutaRelatorioTest, ANonModalRunNeverWarnsAndKeepsTheForm) {
  // Equal clocks, twelve hours ahead and three days behind; a modal run would refuse the last two.
  for (const double difference : {0.0, 0.5, -3.0}) {
    const Outcome run = Execute(difference, false);
    EXPECT_EQ(run.Events, std::vector<std::string>{"show"});
    EXPECT_TRUE(run.Warnings.empty());
    EXPECT_FALSE(run.Release);
  }
}

TEST(ExecutaRelatorioTest, AServerClockErrorStopsBeforeTheFormInEitherMode) {
  for (const bool modal : {true, false}) {
    RecordingForm form;
    const test::FixedClock local(0);
    const ExecutaRelatorioServices services{
        []() -> platform::TDateTime {
          // Both modes must let this error through, so the server clock is read before Show even
          // in a non-modal run.
          throw Error("ORA-03113: end-of-file on communication channel");
        },
        &local, [](const std::string&) {}};
    EXPECT_THROW(ExecutaRelatorio(form, modal, services), Error);
    EXPECT_TRUE(form.Events.empty());
  }
}

}  // namespace
}  // namespace r10::library
