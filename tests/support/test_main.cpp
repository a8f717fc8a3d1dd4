#include <gtest/gtest.h>

#include "game_flow/game_art.h"
#include "platform/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read log lines through LogCapture; anything else logged stays out of the test output.
  platform::Log::SetSink(nullptr);
  // As the program does at start: tests draw and load the game's insects, coins and icons.
  game::RegisterGameArt();
  return RUN_ALL_TESTS();
}
