/*
 * Gives each scene its enumerator's name as text for traces; any value outside the seven listed
 * falls past the switch and reads "null".
 */
#include "STAGE_F.hpp"

platform::String STAGE_F_name(STAGE_F scene) {
  switch (scene) {
    case STAGE_F::LOADING:
      return u"LOADING";
    case STAGE_F::LOADING_OK:
      return u"LOADING_OK";
    case STAGE_F::OPENING:
      return u"OPENING";
    case STAGE_F::TITLE:
      return u"TITLE";
    case STAGE_F::EVENT:
      return u"EVENT";
    case STAGE_F::ENDING:
      return u"ENDING";
    case STAGE_F::END:
      return u"END";
  }
  return u"null";
}
