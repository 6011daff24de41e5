#pragma once
// The asset types by their manifest names, and which entry answers which
// request.

#include <optional>

#include "platform/core/String.hpp"

namespace platform::AssetTypes {

inline const String BINARY = u"BINARY";
inline const String FONT = u"FONT";
inline const String IMAGE = u"IMAGE";
inline const String MOVIE_CLIP = u"MOVIE_CLIP";
inline const String MUSIC = u"MUSIC";
inline const String SOUND = u"SOUND";
inline const String TEMPLATE = u"TEMPLATE";
inline const String TEXT = u"TEXT";

// Whether an entry of entryType answers a request for requestedType: never
// without an entry type; always for an equal type; SOUND and MUSIC answer each
// other; any entry answers BINARY or an untyped request; a BINARY entry also
// answers TEXT.
bool answers(const std::optional<String>& entryType, const std::optional<String>& requestedType);

}  // namespace platform::AssetTypes
