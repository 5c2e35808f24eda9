// The Harrowmeter configuration decoder on any 201 registers, with what the programs derive
// from the record: texts, times, counts and the words written back.
#include <cstddef>
#include <cstdint>

#include "harrowmeter/config.h"
#include "tests/fuzz/fuzz_input.h"

namespace hm = qg::harrowmeter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qg::fuzz::Fields in(data, size);
  hm::ConfigBlock block{};
  for (auto& w : block) w = in.Word();
  hm::HarrowmeterConfig cfg;
  hm::DecodeConfigBlock(block, cfg);

  hm::FieldToUtf8<hm::kTitleChars>(cfg.TitleText);
  for (int ch = 0; ch < hm::kChannels; ++ch) {
    hm::FieldToUtf8<hm::kTagChars>(cfg.TagText[ch]);
    hm::FieldToUtf8<hm::kUnitChars>(cfg.EngUnitText[ch]);
    hm::EncodeChannelSetup(cfg, ch);
  }
  hm::EncodeLoggingMode(cfg);
  hm::EncodeDecimalPoints(cfg);
  for (const auto& t : {cfg.StartTime, cfg.StopTime}) {
    if (const auto when = hm::DateTimeOfPacked(t)) hm::PackedTimeOf(*when);
  }
  // A text put back into its registers decodes to itself.
  const std::string title = hm::DecodeText(block.data() + hm::reg::kTitle, 8);
  if (title.size() > 16) qg::fuzz::Fail("a text longer than its registers");
  const auto words = hm::EncodeText(title, 8);
  if (hm::DecodeText(words.data(), words.size()) != title)
    qg::fuzz::Fail("a title does not survive being written back");
  return 0;
}
