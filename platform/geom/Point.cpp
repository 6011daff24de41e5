/*
 * Builds the text from numberText for each coordinate.
 */
#include "platform/geom/Point.hpp"

namespace platform {

String Point::toString() const { return u"(x=" + numberText(x) + u", y=" + numberText(y) + u")"; }

}  // namespace platform
