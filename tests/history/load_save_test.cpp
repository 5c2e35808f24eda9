/*
 * Exercises LoadGraph and SaveGraph on files built with MakeFile. Loading turns raw 16-bit samples
 * into floats scaled by each channel's decimal point. A malformed header is refused with ErrorCode
 * 1 while a data set is still returned; a system error returns no data set. Saving rebuilds the
 * header, blocks and 72-byte records from a data set, turning values back into rounded raw values
 * held in 16 bits. A HistoryReader built from a read function lets a test fail the disk part way
 * through.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "history/export.h"
#include "history/history.h"
#include "history/history_reader.h"
#include "history_fixture.h"

namespace qg::history {
namespace {

using testing::Le16;
using testing::MakeFile;

class LoadSave : public testing::TempDir {
 protected:
  // Channels 1 and 3 present; channel 2 has present byte 2.
  std::vector<std::uint8_t> Sample(int records, std::uint8_t decimals = 1) {
    HistoryHeader h;
    h.DeviceType = "Harrowmeter";
    h.Title = "Forno";
    h.FirmwareVersion = 105;
    h.SerialNumber = "77";
    h.Minutes = 1;
    h.Seconds = 30;
    std::array<HistoryChannelBlock, kChannels> b{};
    b[0].Present = 1;
    b[0].Tag = "T1";
    b[0].Unit = "°C";
    b[0].DecimalPoint = decimals;
    b[0].LowLimit = -10;
    b[0].HighLimit = 500;
    b[0].Multiplier = 1;
    b[0].InputType = 3;
    b[1].Present = 2;
    b[2].Present = 1;
    b[2].Tag = "T3";
    std::vector<HistoryRecord> rs;
    for (int i = 0; i < records; ++i) {
      HistoryRecord r;
      r.Time = 45000.0 + i / 86400.0;
      r.Raw[0] = static_cast<std::int16_t>(253 + i);
      r.Raw[1] = 7;
      r.Raw[2] = i == 1 ? kNoValueRaw : static_cast<std::int16_t>(-i);
      rs.push_back(r);
    }
    return MakeFile(h, b, rs);
  }
};

TEST_F(LoadSave, HeaderOnlyFileLoadsPresentChannelsWithoutSamples) {
  WriteBytes(Path("a.hst"), Sample(0));
  // 70 header bytes plus 16 blocks of 98 bytes make the 1638 bytes before the first record.
  ASSERT_EQ(ReadBytes(Path("a.hst")).size(), 1638u);
  const auto r = LoadGraph(Path("a.hst"));
  ASSERT_TRUE(r.data);
  const auto& d = *r.data;
  EXPECT_EQ(d.ErrorCode, 0);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(d.ChannelCount, 16);
  EXPECT_EQ(d.SourceType, "Harrowmeter");
  EXPECT_EQ(d.Title, "Forno");
  EXPECT_EQ(d.FirmwareVersion, 105);
  EXPECT_EQ(d.Units[0], "°C");
  EXPECT_EQ(d.LowLimit[0], -10);
  // BaseInterval is a fraction of a day, so 1 min 30 s is 90/86400.
  EXPECT_NEAR(d.BaseInterval * 86400.0, 90.0, 1e-6);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(d.Counts[k], 0u) << k;
  EXPECT_EQ(d.FirstAcquisition, 0.0);
  EXPECT_EQ(d.LastAcquisition, 0.0);
}

TEST_F(LoadSave, CutTailIgnoredAndPresentByteMustBeExactlyOne) {
  auto bytes = Sample(3);
  // 40 bytes is less than one 72-byte record, so the tail is dropped and three records load. Raw
  // 255 at one decimal is 25.5, and the no-value raw loads as -9999.
  bytes.insert(bytes.end(), 40, 0x5A);
  WriteBytes(Path("a.hst"), bytes);
  const auto r = LoadGraph(Path("a.hst"));
  ASSERT_TRUE(r.data);
  const auto& d = *r.data;
  EXPECT_EQ(d.Counts[0], 3u);
  EXPECT_EQ(d.Counts[1], 0u);  // present byte 2
  EXPECT_TRUE(d.Values[1].empty());
  EXPECT_EQ(d.Counts[2], 3u);
  EXPECT_FLOAT_EQ(d.Values[0][2], 25.5f);
  EXPECT_EQ(d.Values[2][1], -9999.0f);
  EXPECT_EQ(d.Values[2][2], -2.0f);
  EXPECT_DOUBLE_EQ(d.Times[2][2], 45000.0 + 2 / 86400.0);
  EXPECT_DOUBLE_EQ(d.FirstAcquisition, 45000.0);
  EXPECT_DOUBLE_EQ(d.LastAcquisition, 45000.0 + 2 / 86400.0);
}

TEST_F(LoadSave, InvalidBaseIntervalIsRefused) {
  struct Case {
    int h, m, s, ms;
  } cases[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {65535, 0, 0, 0}};
  for (const auto& c : cases) {
    auto bytes = Sample(2);
    bytes[62] = static_cast<std::uint8_t>(c.h & 0xFF);
    bytes[63] = static_cast<std::uint8_t>(c.h >> 8);
    bytes[64] = static_cast<std::uint8_t>(c.m);
    bytes[66] = static_cast<std::uint8_t>(c.s);
    bytes[68] = static_cast<std::uint8_t>(c.ms & 0xFF);
    bytes[69] = static_cast<std::uint8_t>(c.ms >> 8);
    WriteBytes(Path("a.hst"), bytes);
    const auto r = LoadGraph(Path("a.hst"));
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.data->ErrorCode, 1) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
    EXPECT_EQ(r.message, "Formato de Histórico inválido");
    EXPECT_EQ(r.data->Counts[0], 0u);
  }
}

TEST_F(LoadSave, FilesShorterThanTheirChannelBlocksAreRefused) {
  const auto full = Sample(0);
  // Sizes run from empty, through a partial header, to one byte short of the last block.
  for (std::size_t size : {0u, 1u, 69u, 70u, 71u, 1000u, 1637u}) {
    WriteBytes(Path("a.hst"), {full.begin(), full.begin() + static_cast<long>(size)});
    const auto r = LoadGraph(Path("a.hst"));
    ASSERT_TRUE(r.data) << size;
    EXPECT_EQ(r.data->ErrorCode, 1) << size;
    EXPECT_EQ(r.message, "Formato de Histórico inválido");
  }
}

TEST_F(LoadSave, MissingFileGivesTheSystemErrorAndNoDataSet) {
  const auto r = LoadGraph(Path("none.hst"));
  EXPECT_FALSE(r.data);
  EXPECT_NE(r.message.find("No such file"), std::string::npos) << r.message;
}

TEST_F(LoadSave, RawValuesSurviveLoadAndSaveForEveryDecimalPoint) {
  // Loading divides by 10^d and saving multiplies back, so raw 253 returns as 253 for each d.
  // Channel 2 has present byte 2, holds no values, and is written as raw 0.
  for (std::uint8_t d : {0, 1, 2, 3}) {
    WriteBytes(Path("a.hst"), Sample(3, d));
    const auto r = LoadGraph(Path("a.hst"));
    ASSERT_TRUE(r.data);
    const float expect[] = {253.0f, 25.3f, 2.53f, 0.253f};
    EXPECT_FLOAT_EQ(r.data->Values[0][0], expect[d]);
    ASSERT_TRUE(SaveGraph(Path("b.hst"), *r.data));
    const auto saved = ReadBytes(Path("b.hst"));
    ASSERT_EQ(saved.size(), 1638u + 3 * 72);
    for (int i = 0; i < 3; ++i) {
      const std::size_t rec = 1638 + 72 * static_cast<std::size_t>(i);
      EXPECT_EQ(Le16(saved, rec + 8), 253 + i) << int(d);
      EXPECT_EQ(Le16(saved, rec + 8 + 4), 0) << "channel 2 has no values";
      EXPECT_EQ(Le16(saved, rec + 8 + 8), i == 1 ? -9999 : -i) << int(d);
    }
  }
}

TEST_F(LoadSave, SavedHeaderAndBlocksMatchTheDataSet) {
  WriteBytes(Path("a.hst"), Sample(2));
  const auto r = LoadGraph(Path("a.hst"));
  ASSERT_TRUE(r.data);
  ASSERT_TRUE(SaveGraph(Path("b.hst"), *r.data));
  const auto a = ReadBytes(Path("a.hst"));
  const auto b = ReadBytes(Path("b.hst"));
  ASSERT_EQ(b.size(), a.size());
  // The header is the same byte for byte.
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 70, b.begin()));
  // The first block is at byte 70 and each block is 98 bytes. The loaded device type is written
  // into every block, while a channel with no samples is written as not present.
  const auto c0 = DecodeChannelBlock(&b[70]);
  EXPECT_EQ(c0.Present, 1);
  EXPECT_EQ(c0.DeviceType, "Harrowmeter");
  EXPECT_EQ(c0.Unit, "°C");
  EXPECT_EQ(c0.HighLimit, 500);
  const auto c1 = DecodeChannelBlock(&b[70 + 98]);
  EXPECT_EQ(c1.Present, 0);
  EXPECT_EQ(c1.DeviceType, "Harrowmeter");  // written for every channel
  EXPECT_EQ(c1.Tag, "");
}

TEST_F(LoadSave, SaveTakesTimesFromTheFirstLargestChannel) {
  // Channels 1 and 4 both hold three samples, and record times come from channel 1, the lower
  // index. The 1.5 s base interval is written as 1 second and 500 milliseconds, and only channels
  // with samples are marked present.
  devices::CDevice d;
  d.BaseInterval = *platform::EncodeTime(0, 0, 1, 500);
  d.Counts[1] = 3;
  d.Counts[4] = 3;
  d.Values.assign(16, {});
  d.Times.assign(16, {});
  d.Values[1] = {1, 2, 3};
  d.Times[1] = {10.0, 11.0, 12.0};
  d.Values[4] = {4, 5, 6};
  d.Times[4] = {20.0, 21.0, 22.0};
  ASSERT_TRUE(SaveGraph(Path("b.hst"), d));
  const auto b = ReadBytes(Path("b.hst"));
  ASSERT_EQ(b.size(), 1638u + 3 * 72);
  EXPECT_EQ(b[66], 1);
  EXPECT_EQ(Le16(b, 68), 500);
  EXPECT_EQ(DecodeRecord(&b[1638 + 72]).Time, 11.0);
  EXPECT_EQ(DecodeRecord(&b[1638 + 144]).Raw[4], 6);
  EXPECT_EQ(DecodeChannelBlock(&b[70]).Present, 0);
  EXPECT_EQ(DecodeChannelBlock(&b[70 + 98]).Present, 1);
}

TEST_F(LoadSave, SaveRoundsAndHoldsValuesInSixteenBits) {
  // At two decimals, -0.256 times 100 is -25.6, which rounds to -26. 1000 becomes 100000 and is
  // held at 32767, and -1000 is held at -32768.
  devices::CDevice d;
  d.Counts[0] = 4;
  d.DecimalPoint[0] = 2;
  d.Values.assign(16, {});
  d.Times.assign(16, {});
  d.Values[0] = {1.005f, -0.256f, 1000.0f, -1000.0f};
  d.Times[0] = {1, 2, 3, 4};
  ASSERT_TRUE(SaveGraph(Path("b.hst"), d));
  const auto b = ReadBytes(Path("b.hst"));
  EXPECT_EQ(Le16(b, 1638 + 8), 100);  // 1.005f is 1.00499999...
  EXPECT_EQ(Le16(b, 1638 + 72 + 8), -26);
  EXPECT_EQ(Le16(b, 1638 + 144 + 8), 32767);
  EXPECT_EQ(Le16(b, 1638 + 216 + 8), -32768);
}

// d is stored back exactly as read: for example, 253 at d=4 loads as 0.0253 and still saves as raw
// 253.
TEST_F(LoadSave, DecimalPointsAboveThreeAreKeptAndScaleTheValues) {
  struct Case {
    std::uint8_t d;
    float value;
    const char* exported;  // three decimals at most
  } cases[] = {{4, 0.0253f, "   0.025 "}, {9, 2.53e-7f, "   0.000 "}, {30, 2.53e-28f, "   0.000 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.d));
    WriteBytes(Path("a.hst"), Sample(3, c.d));
    const auto r = LoadGraph(Path("a.hst"));
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.data->DecimalPoint[0], c.d);
    EXPECT_FLOAT_EQ(r.data->Values[0][0], c.value);
    ASSERT_TRUE(SaveGraph(Path("b.hst"), *r.data));
    const auto saved = ReadBytes(Path("b.hst"));
    EXPECT_EQ(saved.at(70 + 88), c.d);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Le16(saved, 1638 + 72 * i + 8), 253 + i);
    ASSERT_TRUE(ExportGraph(Path("a.txt"), *r.data, "", ""));
    const auto text = ReadBytes(Path("a.txt"));
    const std::string line(text.begin(), text.end());
    EXPECT_NE(line.find("00:00:00.0 " + std::string(c.exported)), std::string::npos) << line;
  }
}

TEST_F(LoadSave, AReadErrorHalfWayIsAFailedLoad) {
  WriteBytes(Path("a.hst"), Sample(20000));
  // The disk gives up after the channel blocks and some records.
  std::size_t given = 0;
  // Each call gives at most 4096 bytes, so the load needs many reads. Once 9000 records' worth has
  // been delivered, every further read fails with EIO, and the message must name both the error
  // and the file.
  HistoryReader reader([&](int fd, void* p, std::size_t n) -> ssize_t {
    if (given >= 1638 + 72 * 9000) {
      errno = EIO;
      return -1;
    }
    const ssize_t r = ::read(fd, p, std::min<std::size_t>(n, 4096));
    if (r > 0) given += static_cast<std::size_t>(r);
    return r;
  });
  const auto r = LoadGraph(reader, Path("a.hst"));
  EXPECT_FALSE(r.data);
  EXPECT_NE(r.message.find("Input/output error"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("a.hst"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace qg::history
