/*
 * Tests merging two loaded graphs into one. BuildIncorp turns an INCORP_GRAPH request into a
 * single data set. The request holds the kind, window name, title and two IncorpSource inputs with
 * per-channel checks. An overlay lays the second graph onto the first one's time base, and a join
 * appends the second after the first. CheckIncorp decides whether a request may run, and
 * IncorpMessageIndex gives the message index for each refusal.
 */
#include "viewer/incorp_graph.h"

#include <gtest/gtest.h>

#include "data_set_builder.h"

namespace qg::viewer {
namespace {

using testing::At;
using testing::DataSet;
using testing::kSecond;

// Selects every channel of d. The source keeps the address of d, so d must outlive the returned
// value.
IncorpSource All(const devices::CDevice& d) {
  IncorpSource s{&d, {}};
  s.checked.fill(true);
  return s;
}

TEST(IncorpGraph, OverlayPutsBothOnTheFirstTimeBase) {
  const auto a = DataSet({0, 1}, 100, At(2002, 3, 1, 10, 0, 0), 5);
  const auto b = DataSet({3}, 60, At(2002, 3, 5, 8, 0, 0), 5);
  INCORP_GRAPH r{kOverlay, "Gráfico Sobreposição 1", "Juntos", All(a), All(b)};
  const auto out = BuildIncorp(r);
  EXPECT_EQ(out.Title, "Juntos");
  // The merged set here has 16 lines. Three of them are filled, a's two first and then b's one,
  // and the rest stay empty.
  EXPECT_EQ(out.ChannelCount, 16);
  EXPECT_EQ(out.BaseInterval, 0.0);
  // Every filled line takes the longer graph's count of 100, so b's 60 samples are padded with
  // kNoValue.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(out.Counts[k], 100u) << k;
  EXPECT_EQ(out.Counts[3], 0u);
  EXPECT_EQ(out.Tags[2], "T4");  // the second graph's channel 4 comes third
  EXPECT_EQ(out.Values[2][59], 359.0f);
  EXPECT_EQ(out.Values[2][60], devices::kNoValue);  // the shorter graph stops
  EXPECT_EQ(out.Values[0][99], 99.0f);
  // b's samples move onto a's time base. Sample 60 lands 60 × 5 s = 5 min after a's 10:00 start,
  // not on b's own day.
  EXPECT_NEAR(out.Times[2][60], At(2002, 3, 1, 10, 5, 0), 1e-9);
  EXPECT_EQ(out.FirstAcquisition, a.FirstAcquisition);
  // The last acquisition is a's last sample, 99 × 5 s = 495 s = 8 min 15 s after 10:00.
  EXPECT_NEAR(out.LastAcquisition, At(2002, 3, 1, 10, 8, 15), 1e-9);
}

TEST(IncorpGraph, JoinPutsTheSecondAfterTheFirst) {
  const auto a = DataSet({0}, 50, At(2002, 3, 1, 10, 0, 0), 60);
  auto b = DataSet({1, 2}, 30, At(2002, 3, 2, 10, 0, 0), 60);
  IncorpSource sb = All(b);
  // The checks are indexed by channel number, not by position. b's channel 2 is dropped and its
  // output line keeps a count of 0.
  sb.checked[2] = false;  // only checked lines take part
  INCORP_GRAPH r{kJoin, "Gráfico Junção 1", "", All(a), sb};
  const auto out = BuildIncorp(r);
  // Both kept lines span the joined axis of 50 + 30 samples. Each is padded with kNoValue where
  // the other graph supplies the samples.
  EXPECT_EQ(out.Counts[0], 80u);
  EXPECT_EQ(out.Counts[1], 80u);
  EXPECT_EQ(out.Counts[2], 0u);
  EXPECT_EQ(out.Values[0][49], 49.0f);
  EXPECT_EQ(out.Values[0][50], devices::kNoValue);
  EXPECT_EQ(out.Values[1][49], devices::kNoValue);
  EXPECT_EQ(out.Values[1][50], 100.0f);
  EXPECT_EQ(out.Times[0][50], b.Times[1][0]);
  EXPECT_EQ(out.Times[1][0], a.Times[0][0]);
  EXPECT_EQ(out.Times[1][79], b.Times[1][29]);
  EXPECT_EQ(out.FirstAcquisition, a.Times[0][0]);
  EXPECT_EQ(out.LastAcquisition, b.Times[1][29]);
}

TEST(IncorpGraph, ChecksInTheirOrder) {
  // There are 9 and 8 lines at 5 s, one line at 10 s, and three one-line sets at 60 s. Their spans
  // end exactly at 10:00 (60 intervals from 09:00), start at 10:00, and start one minute before
  // it.
  const auto nine = DataSet({0, 1, 2, 3, 4, 5, 6, 7, 8}, 10, At(2002, 3, 1, 9, 0, 0), 5);
  const auto eight = DataSet({0, 1, 2, 3, 4, 5, 6, 7}, 10, At(2002, 3, 1, 10, 0, 0), 5);
  const auto tenSeconds = DataSet({0}, 10, At(2002, 3, 1, 10, 0, 0), 10);
  // Ends at 10:00:00 exactly, where `touching` starts.
  const auto before = DataSet({0}, 61, At(2002, 3, 1, 9, 0, 0), 60);
  const auto touching = DataSet({0}, 10, At(2002, 3, 1, 10, 0, 0), 60);
  const auto crossing = DataSet({0}, 10, At(2002, 3, 1, 9, 59, 0), 60);
  IncorpSource eightLess = All(eight);
  eightLess.checked[7] = false;

  struct Case {
    const char* what;
    std::int16_t kind;
    int graphs;
    bool activeIsFile;
    IncorpSource a, b;
    IncorpCheck want;
  };
  // 9 + 8 = 17 lines exceeds the 16 of a merged set, while unchecking one of the eight passes. An
  // overlay refuses 60 s against 10 s but accepts crossing spans. A join accepts spans that only
  // touch and refuses spans that cross.
  const Case cases[] = {
      {"one graph", kOverlay, 1, true, All(nine), All(eight), IncorpCheck::TooFew},
      {"three graphs", kJoin, 3, true, All(nine), All(eight), IncorpCheck::TooMany},
      {"list active", kOverlay, 2, false, All(nine), All(eight), IncorpCheck::NotFileGraph},
      {"9 + 8 lines", kOverlay, 2, true, All(nine), All(eight), IncorpCheck::TooManyLines},
      {"9 + 7 lines", kJoin, 2, true, All(nine), eightLess, IncorpCheck::Ok},
      {"5 s on 10 s", kOverlay, 2, true, All(touching), All(tenSeconds), IncorpCheck::Intervals},
      {"same interval", kOverlay, 2, true, All(touching), All(crossing), IncorpCheck::Ok},
      {"spans touch", kJoin, 2, true, All(before), All(touching), IncorpCheck::Ok},
      {"spans cross", kJoin, 2, true, All(before), All(crossing), IncorpCheck::Overlap},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckIncorp(c.kind, c.graphs, c.activeIsFile, c.a, c.b), c.want) << c.what;

  // The message index depends on the kind as well as the refusal, and Ok has none, giving -1.
  EXPECT_EQ(IncorpMessageIndex(kOverlay, IncorpCheck::TooFew), 14);
  EXPECT_EQ(IncorpMessageIndex(kOverlay, IncorpCheck::Intervals), 18);
  EXPECT_EQ(IncorpMessageIndex(kJoin, IncorpCheck::TooManyLines), 24);
  EXPECT_EQ(IncorpMessageIndex(kJoin, IncorpCheck::Overlap), 25);
  EXPECT_EQ(IncorpMessageIndex(kJoin, IncorpCheck::Ok), -1);
}

}  // namespace
}  // namespace qg::viewer
