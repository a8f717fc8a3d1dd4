#pragma once
// Input: what the game reads each frame (Input, InputState, Key) and the scripted source that
// headless runs feed it from (InputScript).

#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/input/key_code.h"
