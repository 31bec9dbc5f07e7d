/*
 * Saves the quit flag, the driver-call switch, the card count and the discovery flag on
 * construction and writes them back on destruction, whatever the test changed in between.
 */
#include "support/program_globals.h"

#include "app/startup.h"
#include "driver/CardDiscovery.h"
#include "driver/DriverCall.h"

namespace testsupport {

ProgramGlobalsScope::ProgramGlobalsScope()
    : quitFlag_(app::QuitFlag),
      driverCallEnabled_(driver::DriverCallEnabled),
      cardCount_(driver::CardCount),
      cardsFound_(driver::CardsFound) {}

ProgramGlobalsScope::~ProgramGlobalsScope() {
  app::QuitFlag = quitFlag_;
  driver::DriverCallEnabled = driverCallEnabled_;
  driver::CardCount = cardCount_;
  driver::CardsFound = cardsFound_;
}

}  // namespace testsupport
