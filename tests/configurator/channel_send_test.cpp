// Sending the channel half of the configuration: validation, the registers and their order,
// the write-error answers, and a whole send to the simulated Harrowmeter.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "configurator/channel_send.h"
#include "configurator/message_table.h"
#include "harrowmeter/config.h"
#include "harrowmeter/operations.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "serial/link.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"

namespace qg::configurator {
namespace {

using harrowmeter::HarrowmeterConfig;
using platform::Answer;

// Every channel of type 0 with its scale at the sensor's ends and both alarms off, which
// ValidateChannels accepts; each case below changes one or two fields of it.
HarrowmeterConfig TypeJEverywhere() {
  HarrowmeterConfig cfg{};
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    cfg.ScaleLo[i] = -110;
    cfg.ScaleHi[i] = 760;
  }
  return cfg;
}

// Each case names the 1-based channel and the message slot of the failure it expects, with slot 0
// meaning no failure; only the first broken rule of the lowest-numbered failing channel is
// reported.
TEST(ChannelValidationTest, FirstFailingRuleOfTheFirstFailingChannel) {
  const MessageTable m;
  struct Case {
    const char* name;
    void (*edit)(HarrowmeterConfig&);
    int channel, slot;
  };
  const Case cases[] = {
      {"valid", [](HarrowmeterConfig&) {}, 0, 0},
      {"equal limits", [](HarrowmeterConfig& c) { c.ScaleLo[2] = c.ScaleHi[2] = 100; }, 3, 51},
      {"order before sensor",
       [](HarrowmeterConfig& c) {
         // Both ends lie below the sensor's -110, yet slot 51 is reported, so the order of the
         // limits is checked before the sensor range.
         c.ScaleLo[1] = -200;
         c.ScaleHi[1] = -300;
       },
       2, 51},
      {"below sensor", [](HarrowmeterConfig& c) { c.ScaleLo[0] = -111; }, 1, 53},
      {"above sensor", [](HarrowmeterConfig& c) { c.ScaleHi[7] = 761; }, 8, 54},
      {"Pt100 in F",
       [](HarrowmeterConfig& c) {
         c.InputType[4] = 8;
         c.UnitF[4] = 1;
         c.ScaleLo[4] = -3278;
         c.ScaleHi[4] = 9860;
       },
       5, 53},
      {"sp1 at low",
       [](HarrowmeterConfig& c) {
         // A set point equal to the scale's lower end already fails, as 760 at the upper end does
         // in the next case.
         c.Alarm1Type[3] = 1;
         c.SetPoint1[3] = -110;
       },
       4, 55},
      {"sp1 at high",
       [](HarrowmeterConfig& c) {
         c.Alarm1Type[3] = 2;
         c.SetPoint1[3] = 760;
       },
       4, 56},
      {"sp2 low",
       [](HarrowmeterConfig& c) {
         c.Alarm2Type[5] = 1;
         c.SetPoint2[5] = -500;
       },
       6, 57},
      {"sp2 high",
       [](HarrowmeterConfig& c) {
         c.Alarm2Type[5] = 2;
         c.SetPoint2[5] = 5000;
       },
       6, 58},
      {"inactive alarm ignored", [](HarrowmeterConfig& c) { c.SetPoint1[0] = -5000; }, 0, 0},
      {"disabled channel checked",
       [](HarrowmeterConfig& c) {
         // A disabled channel is validated all the same.
         c.Enabled[6] = 0;
         c.ScaleHi[6] = 800;
       },
       7, 54},
      {"first channel wins",
       [](HarrowmeterConfig& c) {
         // Channel 7's upper end and channel 2's order both break a rule; channel 2 is the one
         // reported.
         c.ScaleHi[6] = 800;
         c.ScaleLo[1] = 900;
       },
       2, 51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record per case, so no edit carries into the next.
    auto cfg = TypeJEverywhere();
    c.edit(cfg);
    const auto failure = ValidateChannels(cfg);
    if (c.slot == 0) {
      EXPECT_FALSE(failure);
      continue;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->channel, c.channel);
    EXPECT_EQ(failure->slot, c.slot);
  }
  // ValidationText puts "Canal N: " before the text of the slot.
  EXPECT_EQ(ValidationText({3, 51}, m),
            "Canal 3: O limite inferior não pode ser maior ou igual ao limite superior!");
}

TEST(ChannelStepsTest, RegistersInOrderWithTheirTextsAndProgress) {
  const MessageTable m;
  auto cfg = TypeJEverywhere();
  cfg.InputType[1] = 18;
  cfg.ScaleLo[1] = -500;
  cfg.ScaleHi[1] = 1500;
  cfg.DecimalPoint[1] = 2;
  cfg.Alarm1Type[0] = 1;
  cfg.SetPoint1[0] = -20;
  cfg.Alarm2Type[2] = 2;
  cfg.SetPoint2[2] = 300;
  cfg.Relay2Mode = 1;
  const char title[] = "Forno";
  std::copy(title, title + 5, cfg.TitleText.begin());
  // Channel 2 alone gets scale registers here (63, then 62), and the only set-point registers are
  // 26 and 31, for the two active alarms.
  const auto steps = ChannelWriteSteps(cfg, m);
  std::vector<int> regs;
  int progress = 0;
  for (const auto& s : steps) {
    regs.push_back(s.reg);
    progress += s.progress;
  }
  EXPECT_EQ(progress, kChannelSendSteps);
  // Registers 17..24 hold one channel each (step 2, register 19, is reported as channel 3);
  // 76..147 follow with 148..151 left out, and 152 then 25 close the list.
  std::vector<int> expected = {17, 18, 19, 20, 21, 22, 23, 24, 63, 62, 26, 31};
  for (int r = 76; r <= 151; ++r)
    if (r < 148) expected.push_back(r);
  expected.push_back(152);
  expected.push_back(25);
  EXPECT_EQ(regs, expected);
  // Negative values go as their 16-bit two's complement: -500 is sent as 65036.
  EXPECT_EQ(steps[9].value, static_cast<std::uint16_t>(-500));
  EXPECT_EQ(steps[10].value, static_cast<std::uint16_t>(-20));
  // A title of five characters fills all eight registers: the text, then zero bytes.
  EXPECT_EQ(steps[12].value, 0x466F);  // "Fo"
  EXPECT_EQ(steps[13].value, 0x726E);  // "rn"
  EXPECT_EQ(steps[14].value, 0x6F00);  // "o" and the zero
  for (int k = 15; k < 20; ++k) EXPECT_EQ(steps[k].value, 0);
  EXPECT_EQ(steps[steps.size() - 2].value, 0x0002 << 2);  // channel 2's decimal point
  EXPECT_EQ(steps.back().value, 1u << 6);
  // FailureText appends the link error text for the code given, 8 and 7 here; channel steps get
  // "Canal N: " in front and the title step gets no prefix.
  EXPECT_EQ(FailureText(steps[2], 8, m), "Canal 3: Erro na escrita da configuração (Time-out)");
  EXPECT_EQ(FailureText(steps[8], 7, m),
            "Canal 2: Erro na escrita da escala superior (CRC inválido)");
  EXPECT_EQ(FailureText(steps[12], 8, m), "Erro na escrita do título do Harrowmeter (Time-out)");
  // The last step's text ends in "!" and carries no link error text.
  EXPECT_EQ(FailureText(steps.back(), 8, m), "Erro na escrita do tipo de logging a ser efetuado!");
}

// The answers to the write-error box, over a scripted line.
TEST(WriteSequenceTest, RetryRepeatsIgnoreGoesOnOrSkipsTheTextAbortEnds) {
  const MessageTable m;
  // Each step is register, value, text, a flag, progress and, for steps 3 to 5, a sixth field 0;
  // those three share one text, and the flag is false only on step 6, whose box reads "six!" with
  // no error appended.
  const std::vector<WriteStep> steps = {{1, 10, "one", true, 1},     {2, 20, "two", true, 1},
                                        {3, 30, "text", true, 1, 0}, {4, 40, "text", true, 1, 0},
                                        {5, 50, "text", true, 1, 0}, {6, 60, "six", false, 1}};
  struct Run {
    std::map<int, int> failuresLeft;  // register -> failures before it succeeds
    std::vector<Answer> answers;
    std::vector<int> expectedWrites;
    SequenceEnd end;
    int progress;
  };
  // Retry writes the same register again without adding progress; Ignore on step 2 goes on to 3,
  // while Ignore on 3 or 4 skips the rest of steps 3 to 5 yet still counts their progress; Abort
  // stops with only finished steps counted, and a closed box's Ok also ends as Aborted, with 5
  // counted.
  const Run runs[] = {
      {{}, {}, {1, 2, 3, 4, 5, 6}, SequenceEnd::Completed, 6},
      {{{2, 2}},
       {Answer::Retry, Answer::Retry},
       {1, 2, 2, 2, 3, 4, 5, 6},
       SequenceEnd::Completed,
       6},
      {{{2, 1}}, {Answer::Ignore}, {1, 2, 3, 4, 5, 6}, SequenceEnd::Completed, 6},
      {{{3, 1}}, {Answer::Ignore}, {1, 2, 3, 6}, SequenceEnd::Completed, 6},
      {{{4, 9}}, {Answer::Retry, Answer::Ignore}, {1, 2, 3, 4, 4, 6}, SequenceEnd::Completed, 6},
      {{{2, 9}}, {Answer::Retry, Answer::Abort}, {1, 2, 2}, SequenceEnd::Aborted, 1},
      {{{6, 9}}, {Answer::Ok}, {1, 2, 3, 4, 5, 6}, SequenceEnd::Aborted, 5},  // closed box
  };
  for (const auto& r : runs) {
    // A copy per run, as the write callback counts the failures down.
    auto failures = r.failuresLeft;
    std::vector<int> writes;
    std::vector<std::string> boxes;
    std::size_t answer = 0;
    int progress = 0;
    WriteSequenceIo io;
    // Code 8 for each failure left on the register, 0 once none remain; every value must be ten
    // times its register.
    io.write = [&](std::uint16_t reg, std::uint16_t value) -> std::uint8_t {
      EXPECT_EQ(value, reg * 10);
      writes.push_back(reg);
      if (failures[reg] > 0) {
        --failures[reg];
        return 8;
      }
      return 0;
    };
    io.askWriteError = [&](const std::string& text) {
      boxes.push_back(text);
      // Answers past the script count as Abort, and the check after the run demands that every
      // scripted answer was used.
      return answer < r.answers.size() ? r.answers[answer++] : Answer::Abort;
    };
    io.step = [&](int n) { progress += n; };
    EXPECT_EQ(RunWriteSequence(steps, m, io), r.end);
    EXPECT_EQ(writes, r.expectedWrites);
    EXPECT_EQ(progress, r.progress);
    EXPECT_EQ(answer, r.answers.size());
    if (!boxes.empty() && r.failuresLeft.count(6)) {
      EXPECT_EQ(boxes[0], "six!");
    }
  }
}

// The whole send to a simulated Harrowmeter over a pseudo-terminal, read back.
TEST(ChannelSendLineTest, WhatIsSentIsWhatTheInstrumentHolds) {
  // A simulated instrument at address 1 on a pseudo-terminal, reached through port number 1 of the
  // port map, with the real link and register operations on top.
  sim::RtuSlave slave;
  std::string error;
  ASSERT_TRUE(slave.OpenPty(error)) << error;
  auto model =
      std::make_shared<sim::HarrowmeterModel>(1, *platform::EncodeDateTime(2024, 3, 20, 14, 30, 9));
  slave.AddDevice(1, model);
  slave.Start();
  platform::PortMap ports;
  ports.Set(1, slave.Path());
  platform::FakeClock clock;
  serial::Link link(serial::LinkVariant::Harrowcfg, ports, clock);
  link.Par().port = 1;
  ASSERT_EQ(link.OpenPort(&link.Par()), 0) << link.OpenError();
  harrowmeter::RegisterOps ops(link, clock);

  harrowmeter::ConfigBlock words{};
  // The record starts from what the instrument holds, so the fields left alone, the title among
  // them, must come back unchanged.
  ASSERT_EQ(ops.ReadConfigBlock(words), 0);
  HarrowmeterConfig cfg{};
  harrowmeter::DecodeConfigBlock(words, cfg);
  cfg.InputType[2] = 19;
  cfg.ScaleLo[2] = -100;
  cfg.ScaleHi[2] = 5000;
  cfg.DecimalPoint[2] = 3;
  cfg.Alarm1Type[2] = 2;
  cfg.Alarm1Relays[2] = 2;
  cfg.SetPoint1[2] = 4000;
  // A tag with a non-ASCII letter, to check that it survives the field encoding both ways.
  harrowmeter::FieldFromUtf8<harrowmeter::kTagChars>(cfg.TagText[2], "Pressão");
  harrowmeter::FieldFromUtf8<harrowmeter::kUnitChars>(cfg.EngUnitText[2], "bar");
  cfg.Relay1Mode = 1;
  // The edited record must pass validation before it is sent.
  ASSERT_FALSE(ValidateChannels(cfg));

  const MessageTable m;
  WriteSequenceIo io;
  io.write = [&](std::uint16_t reg, std::uint16_t value) {
    return ops.WriteRegisterChecked(reg, value);
  };
  // Any write error fails the test and aborts the send.
  io.askWriteError = [](const std::string& text) {
    ADD_FAILURE() << text;
    return Answer::Abort;
  };
  ASSERT_EQ(RunWriteSequence(ChannelWriteSteps(cfg, m), m, io), SequenceEnd::Completed);

  ASSERT_EQ(ops.ReadConfigBlock(words), 0);
  HarrowmeterConfig back{};
  harrowmeter::DecodeConfigBlock(words, back);
  EXPECT_EQ(back.InputType[2], 19);
  EXPECT_EQ(back.ScaleLo[2], -100);
  EXPECT_EQ(back.ScaleHi[2], 5000);
  EXPECT_EQ(back.DecimalPoint[2], 3);
  EXPECT_EQ(back.Alarm1Type[2], 2);
  EXPECT_EQ(back.Alarm1Relays[2], 2);
  EXPECT_EQ(back.SetPoint1[2], 4000);
  EXPECT_EQ(harrowmeter::FieldToUtf8<harrowmeter::kTagChars>(back.TagText[2]), "Pressão");
  EXPECT_EQ(harrowmeter::FieldToUtf8<harrowmeter::kUnitChars>(back.EngUnitText[2]), "bar");
  EXPECT_EQ(back.Relay1Mode, 1);
  EXPECT_EQ(back.TitleText, cfg.TitleText);
  // The port is closed before the simulated instrument stops.
  link.ClosePort();
  slave.Stop();
}

}  // namespace
}  // namespace qg::configurator
