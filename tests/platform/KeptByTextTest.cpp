// Values read from texts are read once while they are among the last few,
// read again once they have made room, and a failed read keeps nothing.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/KeptByText.h"

namespace r10::platform {
namespace {

TEST(KeptByTextTest, ReadsATextOnceWhileItIsAmongTheLastFew) {
  KeptByText<std::string, 2> kept;
  int reads = 0;
  const auto upper = [&](std::string_view text) {
    ++reads;
    if (text == "bad") throw Error("mask 'bad'");
    return std::make_shared<const std::string>(std::string(text) + "!");
  };
  const struct {
    const char* Text;
    const char* Value;
    int Reads;  // after the call
  } steps[] = {
      {"0D00", "0D00!", 1}, {"0D00", "0D00!", 1},  // kept
      {"FM90", "FM90!", 2},                        // the second kept beside it
      {"0D00", "0D00!", 2},                        // still kept
      {"9G99", "9G99!", 3},                        // takes the oldest's place
      {"0D00", "0D00!", 4},                        // read again
      {"fm90", "fm90!", 5},                        // texts are told apart as written
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Text);
    EXPECT_EQ(*kept.Get(step.Text, upper), step.Value);
    EXPECT_EQ(reads, step.Reads);
  }
  EXPECT_THROW(kept.Get("bad", upper), Error);
  EXPECT_THROW(kept.Get("bad", upper), Error) << "a failed read is not kept";
  EXPECT_EQ(*kept.Get("fm90", upper), "fm90!");
  EXPECT_EQ(reads, 7) << "nor does it push out what was kept";
}

}  // namespace
}  // namespace r10::platform
