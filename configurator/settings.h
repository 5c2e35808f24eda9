#pragma once
// The [Communication] section of "Harrowcfg.ini": the port, baud rate and address in use.
#include "platform/profile.h"
#include "serial/link.h"

namespace qg::configurator {

inline constexpr const char* kSettingsFileName = "Harrowcfg.ini";
inline constexpr const char* kCommunicationSection = "Communication";

inline constexpr int kDefaultPort = 1;
inline constexpr int kDefaultBaud = 9600;
inline constexpr int kDefaultAddress = 1;

// Reads Port, Baud and Address into the link record, with their defaults when missing. A value
// the program could not use is replaced: a port outside 0..4 by 0 (none, so the user chooses
// one), a rate other than 1200..19200 by 9600, an address outside 1..247 by 1.
void ReadSettings(const platform::ProfileFile& settings, serial::DRVPAR& par);
// Writes the three keys from the link record; other sections and keys stay as they are.
void WriteSettings(platform::ProfileFile& settings, const serial::DRVPAR& par);

}  // namespace qg::configurator
