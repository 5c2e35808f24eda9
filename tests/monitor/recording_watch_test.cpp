#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "devices/device.h"
#include "history/history.h"
#include "monitor/recording_watch.h"
#include "platform/clock.h"

namespace qg::monitor {
namespace {

// A recorder whose file stops taking writes, then takes them again: one report per episode.
TEST(RecordingWatch, OneReportPerFailureEpisode) {
  const auto path =
      std::filesystem::temp_directory_path() / ("qg_watch_" + std::to_string(::getpid()) + ".hst");
  devices::DeviceList devices;
  history::HistoryList list;
  history::HIST_ID id;
  id.DeviceNames[0] = "Nenhum";
  id.FileName = path.string();
  history::CHistory* h = history::OpenHistory(list, id, history::HistoryCreate);
  ASSERT_NE(h, nullptr);
  RecordingWatch watch;
  int reports = 0;
  h->SetWriteFailureHandler([&](const history::WriteFailure& f) {
    if (watch.Failed(*h, f)) ++reports;
  });
  platform::FakeClock clock(45000.0);
  // The file refuses writes: its descriptor now reads only.
  const int writable = ::dup(h->Fd());
  const int readOnly = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  ASSERT_GE(::dup2(readOnly, h->Fd()), 0);
  // A header needs a device of the recorder's pens; without one the recorder only waits.
  h->HeaderWritten = true;
  for (int tick = 0; tick < 5; ++tick) {
    EXPECT_FALSE(history::WriteRecord(*h, devices, clock));
    EXPECT_FALSE(watch.Resumed(*h));
  }
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(watch.Failing());
  EXPECT_EQ(watch.Errnum(), EBADF);
  EXPECT_EQ(watch.FileName(), path.string());
  // Room again: the next record goes through and the episode ends.
  ASSERT_GE(::dup2(writable, h->Fd()), 0);
  EXPECT_TRUE(history::WriteRecord(*h, devices, clock));
  EXPECT_TRUE(watch.Resumed(*h));
  EXPECT_FALSE(watch.Resumed(*h));
  // A new failure is a new episode.
  ASSERT_GE(::dup2(readOnly, h->Fd()), 0);
  EXPECT_FALSE(history::WriteRecord(*h, devices, clock));
  EXPECT_EQ(reports, 2);
  ::close(readOnly);
  ::close(writable);
  history::CloseHistory(list, h);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qg::monitor
