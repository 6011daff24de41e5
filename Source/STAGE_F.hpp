#pragma once
// The scene the game is in. Main changes it only through its scene
// operations; the text form (the constructor's name) is used in traces.

#include "platform/core/String.hpp"

enum class STAGE_F {
  LOADING,     // the asset libraries load behind the loading screen
  LOADING_OK,  // every library has loaded; waiting for the first click
  OPENING,     // the opening pictures play
  TITLE,       // the title picture loops; the picture-set board shows
  EVENT,       // the story plays
  ENDING,      // the good or the bad ending pictures play
  END,         // the ending has finished; the next click returns to the opening
};

// "LOADING", "LOADING_OK", ... as traced.
platform::String STAGE_F_name(STAGE_F scene);
