// Harrowcfg's language file (HWTR.TRL) on any bytes: its window lines and its message table.
#include <cstddef>
#include <cstdint>

#include "configurator/line_table.h"
#include "configurator/message_table.h"
#include "shell/language.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Being static, the folder is made once per process, and the file is rewritten with each input
  // under the name the loader expects.
  static const qg::fuzz::InputFile input("HWTR.TRL");
  const auto file = qg::shell::LanguageFile::Load({input.Write(data, size)});
  // Any input becomes a small regular file, so a load failure is a fault of the loader.
  if (!file.Loaded()) qg::fuzz::Fail("a small regular file was not loaded");
  qg::configurator::LineTable lines;
  lines.Apply(file);
  qg::configurator::MessageTable messages;
  messages.Apply(file);
  // Codes from -1 to 12 reach past both ends of the known error codes.
  for (int code = -1; code <= 12; ++code) messages.LinkError(code);
  // Whatever the file holds, kSlotTitle must keep its built-in text.
  if (messages[qg::configurator::kSlotTitle] !=
      qg::configurator::MessageTable::BuiltIn(qg::configurator::kSlotTitle))
    qg::fuzz::Fail("the file replaced the slot it may never replace");
  return 0;
}
