#include <gtest/gtest.h>

#include "platform/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read log lines through LogCapture; anything else logged stays out of the test output.
  platform::Log::SetSink(nullptr);
  return RUN_ALL_TESTS();
}
