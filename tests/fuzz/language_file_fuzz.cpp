// Quillgraph's language file (LANGUAGE.TRL) on any bytes: loaded and applied to the text tables.
#include <cstddef>
#include <cstdint>

#include "shell/language.h"
#include "shell/texts.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qg::fuzz::InputFile input("LANGUAGE.TRL");
  // The file is rewritten under the name the loader expects, in a folder made once per process.
  const auto file = qg::shell::LanguageFile::Load({input.Write(data, size)});
  // Every input is a small regular file, so loading must succeed.
  if (!file.Loaded()) qg::fuzz::Fail("a small regular file was not loaded");
  qg::shell::MainTexts main;
  main.Apply(file);
  qg::shell::SharedTexts shared;
  shared.Apply(file);
  qg::shell::ConfigureTexts configure;
  configure.Apply(file);
  qg::shell::CfgTexts cfg;
  cfg.Apply(file);
  // Line numbers from -1 to one past kLastLanguageLine try both ends outside the table. Each line
  // starts from its built-in text.
  for (int n = -1; n <= qg::shell::kLastLanguageLine + 1; ++n) {
    std::string text = qg::shell::BuiltInLine(n);
    file.Apply(n, text, ":");
  }
  return 0;
}
