#pragma once
// What a colour effect does after its last colour. NONE stays on it; LOOP
// (and RE_LOOP, the same) fades on from the last colour back to the first and
// starts over; FIN (and RE_FIN, the same) ends the effect and reports it to
// Main::AnimationStop. An absent type (std::nullopt where one is optional)
// behaves as NONE.

#include "platform/core/String.hpp"

enum class ANIMATION_REPEAT_TYPE { NONE, RE_LOOP, LOOP, RE_FIN, FIN };

// The type whose name the text is, exactly (case counts), as the information
// file names it. Any other text raises
// "Invalid enum arg count for ANIMATION_REPEAT_TYPE_obj.<name>: expected 0, got -1".
ANIMATION_REPEAT_TYPE ANIMATION_REPEAT_TYPE_byName(const platform::String& name);

// "NONE", "RE_LOOP", "LOOP", "RE_FIN" or "FIN".
platform::String ANIMATION_REPEAT_TYPE_name(ANIMATION_REPEAT_TYPE type);
