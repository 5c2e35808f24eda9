#pragma once
// The Comunicação page: the computer's port, the address and baud rate of the instrument, and
// the automatic search. The window runs the buttons (they talk on the line).
#include <QWidget>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qg::configurator {

class LineTable;
class MessageTable;

// Baud list index 0..4: 19200, 9600, 4800, 2400, 1200; instrument baud code = 4 − index.
inline constexpr std::uint16_t kBaudChoices[] = {19200, 9600, 4800, 2400, 1200};
int BaudIndex(std::uint16_t baud);  // a rate outside the first four selects 1200
inline constexpr int kAddresses = 247;

class CommunicationPage : public QWidget {
  Q_OBJECT

 public:
  CommunicationPage(const LineTable& lines, const MessageTable& messages,
                    QWidget* parent = nullptr);

  // The lists select what is in use; the search fields show it.
  void Fill(int port, std::uint16_t baud, std::uint16_t address);
  void ShowInUse(std::uint16_t baud, std::uint16_t address);

  QComboBox* ComboHostPort = nullptr;
  QPushButton* ButtonConnectHost = nullptr;
  QPushButton* ButtonPorts = nullptr;  // which serial device each COMn is
  QComboBox* ComboNetBaud = nullptr;
  QComboBox* ComboNetAddr = nullptr;
  QPushButton* ButtonNetModify = nullptr;
  QPushButton* ButtonNetRead = nullptr;
  QLineEdit* EditSearchBaud = nullptr;
  QLineEdit* EditSearchAddr = nullptr;
  QPushButton* ButtonSearch = nullptr;
};

}  // namespace qg::configurator
