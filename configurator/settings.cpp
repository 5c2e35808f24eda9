/*
 * Moves the port, baud rate and address between the settings file's Communication section and the
 * link record; reading checks each value against the range the program accepts before storing it,
 * and writing stores the record's three fields back.
 */
#include "configurator/settings.h"

#include "harrowmeter/registers.h"

namespace qg::configurator {

void ReadSettings(const platform::ProfileFile& settings, serial::DRVPAR& par) {
  const long port = settings.GetInt(kCommunicationSection, "Port", kDefaultPort);
  const long baud = settings.GetInt(kCommunicationSection, "Baud", kDefaultBaud);
  const long address = settings.GetInt(kCommunicationSection, "Address", kDefaultAddress);
  // A port outside 0..4, such as 7, becomes 0 rather than the default 1.
  par.port = static_cast<std::int8_t>(port >= 0 && port <= 4 ? port : 0);
  // The range test comes first, so CodeOfBaud is only reached with a positive rate and the cast to
  // unsigned never sees a negative value.
  const bool knownBaud = baud > 0 && baud <= 19200 &&
                         harrowmeter::CodeOfBaud(static_cast<std::uint32_t>(baud)).has_value();
  par.baud = static_cast<std::uint16_t>(knownBaud ? baud : kDefaultBaud);
  par.address =
      static_cast<std::uint16_t>(address >= 1 && address <= 247 ? address : kDefaultAddress);
}

void WriteSettings(platform::ProfileFile& settings, const serial::DRVPAR& par) {
  settings.SetInt(kCommunicationSection, "Port", par.port);
  settings.SetInt(kCommunicationSection, "Baud", par.baud);
  settings.SetInt(kCommunicationSection, "Address", par.address);
}

}  // namespace qg::configurator
