// The backend a library starts with: made for real when the first form is
// shown, and until then and after it, work posted by the forms reaches a
// loop that runs it.
#include <gtest/gtest.h>
#include <memory>

#include "ui/Application.h"
#include "ui/DeferredBackend.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessBackend.h"

namespace r10::ui::testing {
namespace {

// A backend with a loop of its own, counting the calls for posted work.
class LoopBackend : public HeadlessBackend {
 public:
  explicit LoopBackend(int& kicks) : kicks_(kicks) {}
  void WorkPosted() override { ++kicks_; }

 private:
  int& kicks_;
};

TEST(DeferredBackendTest, PostedWorkReachesTheRealBackendsLoop) {
  int made = 0;
  int kicks = 0;
  DeferredBackend deferred([&] {
    ++made;
    return std::make_unique<LoopBackend>(kicks);
  });
  HeadlessBackend services;
  Application app{deferred, services.HeadlessServices()};
  Form& form = app.CreateForm<Form>("F_Teste");
  app.Post([] {});
  EXPECT_EQ(made, 0) << "no backend before a form is shown";
  form.Show();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(kicks, 1) << "work posted before the backend was made";
  app.Post([] {});
  EXPECT_EQ(kicks, 2);
  form.Release();
  EXPECT_EQ(kicks, 3) << "a released form";
}

}  // namespace
}  // namespace r10::ui::testing
