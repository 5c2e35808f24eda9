/*
 * Checks the Harrowmeter register map in both directions. DecodeConfigBlock turns a raw
 * configuration block into a HarrowmeterConfig, and the Encode functions build register words back
 * from one. Helpers for texts, fixed-point numbers, input-type ranges, status texts and baud codes
 * turn values into what the program shows. Decoding runs as a parameterised table: each case fills
 * a few words of a zeroed block and checks the fields it set. The encoder tests take decoded
 * values and encode them again, so both directions must agree on the same bit layout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harrowmeter/config.h"
#include "harrowmeter/format.h"
#include "harrowmeter/input_types.h"
#include "harrowmeter/registers.h"
#include "harrowmeter/status_texts.h"

namespace qg::harrowmeter {
namespace {

// A table row: fill sets words of a zeroed block, and check tests the configuration decoded from
// it.
struct DecodeCase {
  const char* name;
  std::function<void(ConfigBlock&)> fill;
  std::function<void(const HarrowmeterConfig&)> check;
};

// The case's name, not its bytes (which hold addresses), in test listings.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class HmDecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// Every word the case leaves alone stays zero, so each check also sees what a zero word decodes
// to.
TEST_P(HmDecodeTable, DecodesAsTabled) {
  ConfigBlock w{};
  GetParam().fill(w);
  HarrowmeterConfig cfg;
  DecodeConfigBlock(w, cfg);
  GetParam().check(cfg);
}

const DecodeCase kDecodeCases[] = {
    {"Pt100EnabledScaleFromTable",
     [](ConfigBlock& w) {
       // 0x0088 puts type 8 in the low five bits and sets the 0x80 enable bit of channel 0. For
       // this type the scale comes from the range table, so the 111 and 222 in words 60 and 61 are
       // ignored.
       w[17] = 0x0088;
       w[60] = 111;
       w[61] = 222;
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(c.Enabled[0], 1);
       EXPECT_EQ(c.InputType[0], 8);
       EXPECT_EQ(c.UnitF[0], 0);
       EXPECT_EQ(c.Differential[0], 0);
       EXPECT_EQ(c.Alarm1Type[0], 0);
       EXPECT_EQ(c.Alarm2Type[0], 0);
       EXPECT_EQ(c.ScaleLo[0], -1999);
       EXPECT_EQ(c.ScaleHi[0], 5300);
     }},
    {"LinearFahrenheitAlarmsScaleFromRegisters",
     [](ConfigBlock& w) {
       // 0x32 gives type 18, a linear type, with the 0x20 Fahrenheit flag set and no enable bit.
       // The high byte 0x5A carries the alarm types and relays. For a linear type, words 60 and 61
       // give the scale and are read as signed.
       w[17] = 0x5A32;
       w[60] = static_cast<std::uint16_t>(-500);
       w[61] = 1500;
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(c.InputType[0], 18);
       EXPECT_EQ(c.UnitF[0], 1);
       EXPECT_EQ(c.Enabled[0], 0);
       EXPECT_EQ(c.Alarm1Type[0], 2);    // high
       EXPECT_EQ(c.Alarm1Relays[0], 2);  // relay 2
       EXPECT_EQ(c.Alarm2Type[0], 1);    // low
       EXPECT_EQ(c.Alarm2Relays[0], 1);  // relay 1
       EXPECT_EQ(c.ScaleLo[0], -500);
       EXPECT_EQ(c.ScaleHi[0], 1500);
     }},
    {"Codes8And17KeepTheirOwnRanges",
     [](ConfigBlock& w) {
       // Words 17 to 20 set up channels 0 to 3, and 0x20 switches the same type to its Fahrenheit
       // range. Types 8 and 17 have different lows in both units: -1999 against -2000, and -3262
       // against -3280.
       w[17] = 8;
       w[18] = 8 | 0x20;
       w[19] = 17;
       w[20] = 17 | 0x20;
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(c.ScaleLo[0], -1999);
       EXPECT_EQ(c.ScaleLo[1], -3262);
       EXPECT_EQ(c.ScaleHi[1], 9860);
       EXPECT_EQ(c.ScaleLo[2], -2000);
       EXPECT_EQ(c.ScaleHi[2], 5300);
       EXPECT_EQ(c.ScaleLo[3], -3280);
     }},
    {"SerialNumberAndFirmware",
     [](ConfigBlock& w) {
       // Words 197 and 198 join into serial number 120345. Word 199 is the firmware, shown as
       // 0.05, and word 177 is the mains frequency.
       w[197] = 12;
       w[198] = 345;
       w[199] = 5;
       w[177] = 60;
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(c.SerialNumber, 120345u);
       EXPECT_EQ(FormatSerialNumber(c.SerialNumber), "00120345");
       EXPECT_EQ(FormatFirmware(c.Firmware), "0.05");
       EXPECT_EQ(c.MainsHz, 60);
     }},
    {"ProgrammedCountAndCapacitySplitOverFarRegisters",
     [](ConfigBlock& w) {
       // 32-bit counts are split over far-apart words. The programmed count has 1 high in word 179
       // and 0 low in word 48, giving 65536. The capacity has 2 high in word 180 and 0xFFFF low in
       // word 196.
       w[179] = 1;
       w[48] = 0;
       w[180] = 2;
       w[196] = 0xFFFF;
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(c.ProgrammedCount, 65536);
       EXPECT_EQ(c.Capacity, 2 * 65536 + 65535);
     }},
    {"StartAndStopDates",
     [](ConfigBlock& w) {
       // PackBytes puts its first value in the high byte. The start time therefore reads seconds
       // and minutes, then hours and day, then month 12 and year 3 from 0x0C03.
       w[42] = PackBytes(59, 30);
       w[43] = PackBytes(23, 31);
       w[44] = 0x0C03;
       w[47] = 0x011F;
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(c.StartTime, (PackedTime{59, 30, 23, 31, 12, 3}));  // December 2001
       EXPECT_EQ(c.StopTime[4], 1);                                  // January ...
       EXPECT_EQ(kYearBase + c.StopTime[5], 2029);                   // ... 2029
     }},
    {"DecimalPointsWord", [](ConfigBlock& w) { w[152] = 0x0006; },
     [](const HarrowmeterConfig& c) {
       // Two bits per channel from the low end: 0x0006 gives 2 for channel 0 and 1 for channel 1.
       EXPECT_EQ(c.DecimalPoint[0], 2);
       EXPECT_EQ(c.DecimalPoint[1], 1);
       for (int i = 2; i < 8; ++i) EXPECT_EQ(c.DecimalPoint[i], 0) << i;
     }},
    {"LoggingModeIntervalFiltersAndStatusBytes",
     [](ConfigBlock& w) {
       // In the logging-mode word, wrap is bit 0, stop mode starts at bit 1, start mode at bit 3
       // and relay 2 mode is 0x40. EncodeLoggingMode uses the same layout.
       w[25] = 0x0001 | (2 << 1) | (1 << 3) | 0x40;
       // The interval bytes are tenths and seconds, then minutes and hours. Each filter word holds
       // two channels: word 148 channels 0 and 1, word 151 channels 6 and 7.
       w[50] = PackBytes(5, 30);
       w[51] = PackBytes(15, 2);
       w[148] = PackBytes(9, 1);
       w[151] = PackBytes(7, 3);
       // Words 10 to 13 hold two channel status bytes each, with the high byte for the lower
       // channel. The bytes decode as signed chars, so 0x80 is compared as its int8 value.
       w[10] = PackBytes(0x04, 0x11);
       w[13] = PackBytes(0, 0x80);
       w[8] = 0x8001;
       w[9] = 0x0018;
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(c.Wrap, 1);
       EXPECT_EQ(c.StopMode, 2);
       EXPECT_EQ(c.StartMode, 1);
       EXPECT_EQ(c.Relay1Mode, 0);
       EXPECT_EQ(c.Relay2Mode, 1);
       EXPECT_EQ(c.IntervalTenths, 5);
       EXPECT_EQ(c.IntervalSeconds, 30);
       EXPECT_EQ(c.IntervalMinutes, 15);
       EXPECT_EQ(c.IntervalHours, 2);
       EXPECT_EQ(c.FilterValue[0], 9);
       EXPECT_EQ(c.FilterValue[1], 1);
       EXPECT_EQ(c.FilterValue[6], 7);
       EXPECT_EQ(c.FilterValue[7], 3);
       EXPECT_EQ(c.ChannelStatusBytes[0], 0x04);
       EXPECT_EQ(c.ChannelStatusBytes[1], 0x11);
       EXPECT_EQ(c.ChannelStatusBytes[7], static_cast<std::int8_t>(0x80));
       EXPECT_EQ(c.AlarmStatus, 0x8001);
       EXPECT_EQ(c.Status, 0x0018);
     }},
    {"TextsHighByteFirstAndAFullFieldStillEnds",
     [](ConfigBlock& w) {
       // Eight words hold 16 characters with no room for a zero, yet the decoded field still ends
       // at index 16.
       const auto title = EncodeText("ABCDEFGHIJKLMNOP", 8);  // fills all 16 bytes
       std::copy(title.begin(), title.end(), w.begin() + 76);
       const auto tag = EncodeText(
           "T\xB0"
           "1",
           4);  // Windows-1252 degree sign
       // Each tag takes four words from word 84, so 84 + 8 is channel 2's tag. Its 0xB0 byte comes
       // back as UTF-8 through FieldToUtf8.
       std::copy(tag.begin(), tag.end(), w.begin() + 84 + 4 * 2);
       // The unit text ends at its first zero byte.
       w[116] = PackBytes('%', 0);
       w[117] = PackBytes('x', 'y');  // after the zero: no meaning
     },
     [](const HarrowmeterConfig& c) {
       EXPECT_EQ(std::string(c.TitleText.data()), "ABCDEFGHIJKLMNOP");
       EXPECT_EQ(c.TitleText[16], '\0');
       EXPECT_EQ(FieldToUtf8<kTagChars>(c.TagText[2]), "T°1");
       EXPECT_EQ(std::string(c.EngUnitText[0].data()), "%");
     }},
};

INSTANTIATE_TEST_SUITE_P(Block, HmDecodeTable, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Channel 5's setup word sits at 17 + 5. Each word must come back unchanged after a decode and an
// encode.
TEST(HmEncoders, ChannelSetupWordsSurviveDecodeAndEncode) {
  for (std::uint16_t word : {0x0088, 0x5A32, 0xFFFF & ~0x0000, 0x0000, 0x9F53}) {
    ConfigBlock w{};
    w[17 + 5] = word;
    HarrowmeterConfig cfg;
    DecodeConfigBlock(w, cfg);
    std::uint16_t expected = word;
    // 0xFFFF has 31 in its low five bits, which is no input type, so it is skipped. 0x9F53 has 19
    // there and is kept.
    if ((expected & 0x1F) > 19) continue;  // not an input type
    EXPECT_EQ(EncodeChannelSetup(cfg, 5), expected) << std::hex << word;
  }
}

TEST(HmEncoders, FieldsAreMaskedToTheirWidths) {
  HarrowmeterConfig c;
  c.InputType[0] = 0x3F;  // only 5 bits survive
  c.Enabled[0] = 3;
  c.Alarm2Relays[0] = 7;
  // Each field is masked to its width. 0x3F keeps 0x1F, an enable of 3 keeps only the 0x80 bit,
  // and alarm 2 relays of 7 keep just the two bits at 0xC000.
  EXPECT_EQ(EncodeChannelSetup(c, 0), 0x1F | 0x80 | 0xC000);
  c.Relay2Mode = 1;
  c.Relay1Mode = 0;
  c.StartMode = 2;
  c.StopMode = 3;
  c.Wrap = 0;
  // Wrap 0 leaves bit 0 clear. Start mode 2 lands at bit 3, stop mode 3 at bit 1 and relay 2 mode
  // at bit 6.
  EXPECT_EQ(EncodeLoggingMode(c), (1 << 6) | (2 << 3) | (3 << 1));
}

TEST(HmEncoders, DecimalPointsOnlyForLinearChannels) {
  HarrowmeterConfig c;
  c.InputType = {18, 19, 8, 0, 0, 0, 0, 19};
  c.DecimalPoint = {2, 1, 1, 3, 0, 0, 0, 3};
  // Only types 18 and 19 keep a decimal point, so channels 0, 1 and 7 give 2, 1 and 3. Channel 2
  // (type 8) and channel 3 (type 0) are dropped.
  EXPECT_EQ(EncodeDecimalPoints(c), 0x0006 | (3u << 14));
}

TEST(HmEncoders, TextsDatesAndCounts) {
  // Each word holds two characters, high byte first. A short text is zero padded, and a long one
  // is cut to the field: ten letters in four words keep eight.
  EXPECT_EQ(EncodeText("ABC", 4), (std::vector<std::uint16_t>{0x4142, 0x4300, 0, 0}));
  EXPECT_EQ(EncodeText("ABCDEFGHIJ", 4),
            (std::vector<std::uint16_t>{0x4142, 0x4344, 0x4546, 0x4748}));
  const std::uint16_t words[] = {0x4142, 0x4300, 0x4445};
  // Decoding stops at the first zero byte, so 0x4445 after it is never read.
  EXPECT_EQ(DecodeText(words, 3), "ABC");
  // The six values become three words of two bytes each, taken in the given order.
  EXPECT_EQ(EncodePackedTime({9, 30, 14, 20, 3, 4}),
            (std::array<std::uint16_t, 3>{0x091E, 0x0E14, 0x0304}));
  // 65543 splits into high 1 and low 7, and joins back to the same number.
  const auto s = SplitCount32(65536 + 7);
  EXPECT_EQ(s.low, 7);
  EXPECT_EQ(s.high, 1);
  EXPECT_EQ(JoinCount32(s.high, s.low), 65543u);
}

TEST(HmEncoders, TextFieldFromUtf8IsCutToTheField) {
  TextField<kTagChars> tag{};
  // The field holds eight characters, so the degree sign after them is lost. A kept degree sign is
  // stored as the single byte 0xB0 and turns back into UTF-8 on the way out.
  FieldFromUtf8<kTagChars>(tag, "Temperatura°");
  EXPECT_EQ(std::string(tag.data()), "Temperat");
  FieldFromUtf8<kTagChars>(tag, "°C");
  EXPECT_EQ(std::string(tag.data()),
            "\xB0"
            "C");
  EXPECT_EQ(FieldToUtf8<kTagChars>(tag), "°C");
}

TEST(HmSerialNumber, RegistersPrintedAsFourDigitsAndJoined) {
  EXPECT_EQ(DecodeSerialNumber(12, 345), 120345u);
  // Each register prints as four digits and the texts are joined: 12 and 345 give 12 followed by
  // 0345.
  EXPECT_EQ(DecodeSerialNumber(9999, 9999), 99999999u);
  EXPECT_EQ(DecodeSerialNumber(0, 7), 7u);
  // A register above 9999 prints five digits and shifts its neighbour.
  EXPECT_EQ(DecodeSerialNumber(1, 12345), 112345u);
}

struct FixedCase {
  std::int32_t value;
  int decimals;
  const char* text;
};

TEST(HmFormatFixed, AsTabled) {
  const FixedCase cases[] = {
      {-5, 1, "-0.5"},      {-1234, 2, "-12.34"}, {7, 3, "0.007"},    {0, 2, "0.00"},
      {1234, 0, "1234"},    {-1234, 0, "-1234"},  {-10, 1, "-1.0"},   {-999, 3, "-0.999"},
      {-1000, 3, "-1.000"}, {9999, 1, "999.9"},   {5300, 1, "530.0"}, {-32768, 3, "-32.768"},
  };
  // The value is divided by ten to the power of the decimals. A zero integer part still keeps the
  // minus sign (-5 at one decimal gives -0.5), and with no decimals the integer prints as it is.
  for (const auto& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << "/" << c.decimals;
}

TEST(HmReadFixed, AsTheChannelPageReadsNumbers) {
  struct Case {
    const char* text;
    int decimals;
    std::optional<std::int32_t> value;
  };
  // A comma reads as the decimal point. Fraction digits beyond the decimals are cut, not rounded:
  // 12,345 at one decimal gives 123. Missing fraction digits are filled with zeros: 3. at two
  // decimals gives 300. Empty text or a lone minus reads as zero. A stray letter, an inner space
  // or a value too large is refused.
  const Case cases[] = {
      {"12,345", 1, 123},
      {"-3.5", 2, -350},
      {"40", 1, 400},
      {"7", 1, 70},
      {"-0.5", 1, -5},
      {"1,2.5", 1, 12},
      {"0.007", 3, 7},
      {"", 2, 0},
      {"-", 1, 0},
      {"12,7", 0, 12},
      {"3.", 2, 300},
      {"12a", 1, std::nullopt},
      {"1.2x", 2, std::nullopt},
      {"- 1", 0, std::nullopt},
      {"99999999999", 0, std::nullopt},
      {"-,5", 1, -5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadFixed(c.text, c.decimals), c.value) << c.text << "/" << c.decimals;
}

TEST(HmReadFixed, ChannelEncodingDecidesTheDecimals) {
  // Types 8 and 17 hold tenths of a degree, whatever the decimal argument says. Type 18 uses its
  // own decimals. Types 0 and 1 take and give whole numbers only.
  EXPECT_EQ(ReadChannelNumber("25.3", 8, 0), 253);
  EXPECT_EQ(ReadChannelNumber("25.3", 17, 3), 253);
  EXPECT_EQ(ReadChannelNumber("2.53", 18, 2), 253);
  EXPECT_EQ(ReadChannelNumber("253", 0, 2), 253);
  EXPECT_EQ(ReadChannelNumber("25.3", 0, 0), std::nullopt);  // temperatures are plain integers
  EXPECT_EQ(FormatChannelNumber(253, 8, 0), "25.3");
  EXPECT_EQ(FormatChannelNumber(253, 19, 2), "2.53");
  EXPECT_EQ(FormatChannelNumber(253, 1, 2), "253");
}

TEST(HmInputTypes, TablesAsTabled) {
  EXPECT_EQ(InputTypeTextTrimmed(8, false), "Pt100   (-200.0°C a 530.0°C)");
  EXPECT_EQ(InputTypeTextTrimmed(17, false), "4-20mA Lin. Pt100  (-200.0°C a 530.0°C)");
  EXPECT_EQ(InputTypeTextTrimmed(17, true), "4-20mA Lin. Pt100 (-328.0°F a 986.0°F)");
  EXPECT_EQ(InputTypeTextTrimmed(19, true), "Linear 0-50mV   (-1999 a 9999)");
  // Types 8 and 17 show the same scale in their texts but store different lows. Type 20 has an
  // empty range.
  EXPECT_EQ(RangeOf(8, false).low, -1999);
  EXPECT_EQ(RangeOf(17, false).low, -2000);
  EXPECT_EQ(RangeOf(8, true).low, -3262);
  EXPECT_EQ(RangeOf(17, true).low, -3280);
  EXPECT_EQ(RangeOf(7, true).high, 3308);
  EXPECT_EQ(RangeOf(20, false).high, 0);
  EXPECT_EQ(EncodingOf(17), ValueEncoding::TenthsOfDegree);
  EXPECT_EQ(EncodingOf(18), ValueEncoding::LinearCounts);
  EXPECT_EQ(EncodingOf(16), ValueEncoding::WholeDegrees);
}

TEST(HmInputTypes, ListTextsArePaddedTo39CharactersAndSlotted) {
  // Slots 0 to 19 list the types in Celsius and slots 22 to 41 the same types in Fahrenheit, with
  // two reserved slots after each run. Slot 44 is past the list.
  for (int slot = 0; slot < 44; ++slot) {
    const std::string s = InputTypeSlotText(slot);
    if (slot == 20 || slot == 21 || slot == 42 || slot == 43) {
      EXPECT_EQ(s, "Reserva");
      continue;
    }
    std::size_t chars = 0;
    // Counts characters, not bytes. A UTF-8 continuation byte (10xxxxxx) adds nothing, so the
    // degree sign counts once.
    for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
    EXPECT_EQ(chars, 39u) << slot << " " << s;
    EXPECT_EQ(s.rfind(InputTypeTextTrimmed(slot < 20 ? slot : slot - 22, slot >= 22), 0), 0u);
  }
  EXPECT_EQ(InputTypeSlotText(44), "");
}

TEST(HmStatusTexts, BitsToTexts) {
  // 0x0011 sets bits 0 and 4, and each set bit gives one text.
  EXPECT_EQ(InstrumentStatusTexts(0x0011),
            (std::vector<std::string>{"Relógio não localizado",
                                      "Todas as aquisições programadas já foram efetuadas"}));
  EXPECT_EQ(InstrumentStatusText(8), "Reserva");
  EXPECT_EQ(InstrumentStatusText(12), "Reserva");
  EXPECT_EQ(ChannelStatusTexts(0xF0),
            (std::vector<std::string>{"Resistência do cabo PT100 muito alta"}));
  EXPECT_EQ(AlarmStateText(0x0009, 0), "Lo");
  EXPECT_EQ(AlarmStateText(0x0009, 1), "Hi");
  EXPECT_EQ(AlarmStateText(0x0009, 2), "");
}

TEST(HmBaud, CodesBothWays) {
  // Codes run from 0 for 1200 baud up to 4 for 19200. Any other code or baud rate has no match.
  EXPECT_EQ(BaudOfCode(4), 19200u);
  EXPECT_EQ(BaudOfCode(0), 1200u);
  EXPECT_EQ(BaudOfCode(5), std::nullopt);
  EXPECT_EQ(CodeOfBaud(9600), 3);
  EXPECT_EQ(CodeOfBaud(38400), std::nullopt);
}

}  // namespace
}  // namespace qg::harrowmeter
