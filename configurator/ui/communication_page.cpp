/*
 * Builds the Comunicação page's three groups (host port, instrument network settings, search
 * result) and shows link parameters in them. The page only lays out controls and exposes them as
 * public members; the window connects the buttons and reads the lists. Values reach the page only
 * through Fill and ShowInUse: the lists select the port, rate and address in use, and the two
 * read-only search fields echo the raw rate and address.
 */
#include "configurator/ui/communication_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "configurator/line_table.h"
#include "configurator/message_table.h"
#include "configurator/ui/page_controls.h"

namespace qg::configurator {
namespace {

QLabel* Label(const std::string& text, const char* name, QWidget* parent) {
  auto* l = new QLabel(Q(text), parent);
  l->setObjectName(name);
  return l;
}

// Auto-default is off so that a focused button does not become the dialog's default and get
// pressed by Enter.
QPushButton* Button(const std::string& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(Q(text), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Maps a rate to its list row by searching only the first four choices; any other value, 1200
// included, falls to row 4. For example 2400 gives 3, 1200 gives 4, and an unlisted 300 also gives
// 4.
int BaudIndex(std::uint16_t baud) {
  for (int i = 0; i < 4; ++i)
    if (kBaudChoices[i] == baud) return i;
  return 4;
}

CommunicationPage::CommunicationPage(const LineTable& lines, const MessageTable& messages,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName("CommunicationPage");
  auto* top = new QVBoxLayout(this);

  auto* host = new QGroupBox(Q(lines[kLineGroupHost]), this);
  host->setObjectName("GroupHost");
  auto* hl = new QGridLayout(host);
  ComboHostPort = new QComboBox(host);
  ComboHostPort->setObjectName("ComboHostPort");
  ComboHostPort->addItem(Q(messages[kSlotNone]));
  // Row 0 is the none entry, so rows 1 to 4 are COM1 to COM4 and a row index equals its port
  // number.
  for (int p = 1; p <= 4; ++p) ComboHostPort->addItem(QString("COM%1").arg(p));
  ButtonConnectHost = Button(lines[kLineConnect], "ButtonConnectHost", host);
  ButtonPorts = Button(lines[kLinePorts], "ButtonPorts", host);
  hl->addWidget(Label(lines[kLinePort], "LblHostPort", host), 0, 0);
  hl->addWidget(ComboHostPort, 1, 0);
  hl->addWidget(ButtonConnectHost, 1, 1);
  hl->addWidget(ButtonPorts, 1, 2);
  top->addWidget(host);

  auto* net = new QGroupBox(Q(lines[kLineGroupNetwork]), this);
  net->setObjectName("GroupNetwork");
  auto* nl = new QGridLayout(net);
  ComboNetBaud = new QComboBox(net);
  ComboNetBaud->setObjectName("ComboNetBaud");
  // Rows follow kBaudChoices order, so a row index is what BaudIndex returns and what the window
  // indexes kBaudChoices with.
  for (auto b : kBaudChoices) ComboNetBaud->addItem(QString::number(b));
  ComboNetAddr = new QComboBox(net);
  ComboNetAddr->setObjectName("ComboNetAddr");
  for (int a = 1; a <= kAddresses; ++a) ComboNetAddr->addItem(QString::number(a));
  ButtonNetModify = Button(lines[kLineModify], "ButtonNetModify", net);
  ButtonNetRead = Button(lines[kLineRead], "ButtonNetRead", net);
  nl->addWidget(Label(lines[kLineBaud], "LblNetBaud", net), 0, 0);
  nl->addWidget(Label(lines[kLineAddress], "LblNetAddr", net), 0, 1);
  nl->addWidget(ComboNetBaud, 1, 0);
  nl->addWidget(ComboNetAddr, 1, 1);
  nl->addWidget(ButtonNetModify, 1, 2);
  nl->addWidget(ButtonNetRead, 1, 3);
  top->addWidget(net);

  auto* search = new QGroupBox(Q(lines[kLineGroupSearch]), this);
  search->setObjectName("GroupSearch");
  auto* sl = new QGridLayout(search);
  EditSearchBaud = new QLineEdit(search);
  EditSearchBaud->setObjectName("EditSearchBaud");
  EditSearchBaud->setReadOnly(true);
  EditSearchAddr = new QLineEdit(search);
  EditSearchAddr->setObjectName("EditSearchAddr");
  EditSearchAddr->setReadOnly(true);
  ButtonSearch = Button(lines[kLineSearch], "ButtonSearch", search);
  sl->addWidget(Label(lines[kLineBaud], "LblSearchBaud", search), 0, 0);
  sl->addWidget(Label(lines[kLineAddress], "LblSearchAddr", search), 0, 1);
  sl->addWidget(EditSearchBaud, 1, 0);
  sl->addWidget(EditSearchAddr, 1, 1);
  sl->addWidget(ButtonSearch, 1, 2);
  top->addWidget(search);
  top->addStretch();
}

void CommunicationPage::Fill(int port, std::uint16_t baud, std::uint16_t address) {
  // Ports outside 0..4 select row 0, the none entry; port 3 selects COM3.
  ComboHostPort->setCurrentIndex(port >= 0 && port <= 4 ? port : 0);
  ShowInUse(baud, address);
}

void CommunicationPage::ShowInUse(std::uint16_t baud, std::uint16_t address) {
  ComboNetBaud->setCurrentIndex(BaudIndex(baud));
  // An address outside 1..247 leaves the list where it was, while the search fields still show the
  // raw number; address 10 selects row 9.
  if (address >= 1 && address <= kAddresses) ComboNetAddr->setCurrentIndex(address - 1);
  EditSearchBaud->setText(QString::number(baud));
  EditSearchAddr->setText(QString::number(address));
}

}  // namespace qg::configurator
