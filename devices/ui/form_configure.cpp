/*
 * The device network dialog edits the network model that Program holds. The constructor builds the
 * port and baud combos and a kNetworkRows × 4 grid, wires the signals, and ends with ShowModel.
 * ShowModel copies the model into the controls through SetCell, which raises filling_ so the
 * grid's itemChanged echoes are ignored. A real edit goes to CellEdited: it writes the text into
 * the 1-based model row and lets LeaveCell check addresses and labels. A device-column click goes
 * to GridClick, which opens the selection dialog. OK applies the network, shows the model again
 * and, only on success, writes and stores the settings.
 */
#include "devices/ui/form_configure.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "devices/ui/form_advance.h"
#include "devices/ui/form_ports.h"
#include "plugins/ui/form_select_device.h"
#include "shell/dialog_layout.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::devices {

using shell::Program;
using shell::Q;

namespace {

// Grid columns. Column 0 holds the read-only 1-based row number, and CellOf maps the other three
// to NetworkRow fields.
constexpr int kColNumber = 0;
constexpr int kColAddress = 1;
constexpr int kColDevice = 2;
constexpr int kColLabel = 3;

// The editor opens on the cell's text without its surrounding blanks.
class TrimmingDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only a line-edit editor gets the trimmed text; any other editor is loaded the default way.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(index.data(Qt::EditRole).toString().trimmed());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
};

// Any column other than address or device lands on the label field, so callers must pass only the
// three data columns.
std::string& CellOf(devices::NetworkRow& row, int column) {
  if (column == kColAddress) return row.address;
  if (column == kColDevice) return row.deviceType;
  return row.label;
}

}  // namespace

TFormConfigure::TFormConfigure(Program& program, plugins::TFormSelectDevice& selectDevice,
                               TFormAdvance& advance, QWidget* parent)
    : QDialog(parent), program_(program), selectDevice_(selectDevice), advance_(advance) {
  setObjectName("FormConfigure");
  // The texts keep their built-in values unless a language is loaded.
  if (program.Language().Loaded()) texts_.Apply(program.Language());
  setWindowTitle(Q(texts_.caption));

  label1_ = new QLabel(Q(texts_.portLabel), this);
  label1_->setObjectName("Label1");
  comboPort_ = new QComboBox(this);
  comboPort_->setObjectName("ComboPort");
  for (const auto& p : texts_.ports) comboPort_->addItem(Q(p));
  label2_ = new QLabel(Q(texts_.baudLabel), this);
  label2_->setObjectName("Label2");
  comboBaud_ = new QComboBox(this);
  comboBaud_->setObjectName("ComboBaud");
  for (const auto& b : devices::BaudChoices()) comboBaud_->addItem(Q(b));
  buttonAdvanced_ = new QPushButton(Q(texts_.advanced), this);
  buttonAdvanced_->setObjectName("Configurar");
  // With autoDefault off, focusing this button does not make it the default, so Enter still
  // reaches OK, which is set as default below.
  buttonAdvanced_->setAutoDefault(false);
  // Which device each COMn is, chosen among those present rather than typed into a file.
  formPorts_ = new TFormPorts(program_.Settings(), PortsSetup(program_, texts_), this);
  buttonPorts_ = new QPushButton(Q(formPorts_->Texts().button), this);
  buttonPorts_->setObjectName("ButtonPorts");
  buttonPorts_->setAutoDefault(false);
  buttonOK_ = new QPushButton(Q(texts_.ok), this);
  buttonOK_->setObjectName("ButtonOK");
  buttonOK_->setDefault(true);
  buttonCancel_ = new QPushButton(Q(texts_.cancel), this);
  buttonCancel_->setObjectName("ButtonCancel");

  // Grid row r shows model.Row(r + 1); the model rows are 1-based.
  grid_ = new QTableWidget(devices::kNetworkRows, 4, this);
  grid_->setObjectName("StringGridDevices");
  grid_->setItemDelegate(new TrimmingDelegate(grid_));
  QStringList headings;
  for (const auto& h : texts_.headings) headings << Q(h);
  grid_->setHorizontalHeaderLabels(headings);
  grid_->verticalHeader()->setVisible(false);
  // Each row is the font height plus 8 pixels of padding.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // CurrentChanged and AnyKeyPressed open the editor as soon as a cell becomes current or a key is
  // typed, not only on a double click.
  grid_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  grid_->setColumnWidth(kColNumber, 40);
  grid_->setColumnWidth(kColAddress, 90);
  grid_->setColumnWidth(kColDevice, 160);
  grid_->horizontalHeader()->setStretchLastSection(true);
  for (int r = 0; r < devices::kNetworkRows; ++r) {
    // The number cell is only enabled, so it can be neither selected nor edited.
    auto* number = new QTableWidgetItem(QString::number(r + 1));
    number->setFlags(Qt::ItemIsEnabled);
    number->setTextAlignment(Qt::AlignCenter);
    grid_->setItem(r, kColNumber, number);
    for (int c = kColAddress; c <= kColLabel; ++c) {
      auto* item = new QTableWidgetItem;
      // The type is chosen in the selection dialog, never typed.
      item->setFlags(c == kColDevice
                         ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                         : (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
      grid_->setItem(r, c, item);
    }
  }

  auto* top = new QGridLayout;
  top->addWidget(label1_, 0, 0);
  top->addWidget(comboPort_, 0, 1);
  top->addWidget(label2_, 1, 0);
  top->addWidget(comboBaud_, 1, 1);
  top->setColumnStretch(2, 1);
  top->addWidget(buttonAdvanced_, 0, 3);
  top->addWidget(buttonPorts_, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOK_);
  buttons->addWidget(buttonCancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  resize(520, 520);

  // Combo changes go straight into the model, not on OK. ShowModel's setCurrent calls also fire
  // these handlers, which write the shown value back into the model.
  connect(comboPort_, &QComboBox::currentIndexChanged, this,
          [this](int index) { program_.Network().SelectPort(index); });
  connect(comboBaud_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { program_.Network().SelectBaud(text.toStdString()); });
  connect(buttonAdvanced_, &QPushButton::clicked, this, [this] { advance_.exec(); });
  connect(buttonPorts_, &QPushButton::clicked, this, [this] {
    formPorts_->ShowAssignment();
    formPorts_->exec();
  });
  connect(buttonOK_, &QPushButton::clicked, this, &TFormConfigure::ButtonOKClick);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &QTableWidget::cellClicked, this, &TFormConfigure::GridClick);
  // itemChanged also fires for programmatic setText, which filling_ filters out.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_) CellEdited(item->row(), item->column());
  });
  shell::AddHelpShortcut(this, program_, kConfigureHelpTopic);
  ShowModel();
}

// The previous filling_ value is restored rather than cleared, so a call made during a fill leaves
// the fill state as it found it.
void TFormConfigure::SetCell(int row, int column, const std::string& text) {
  const bool was = filling_;
  filling_ = true;
  grid_->item(row, column)->setText(Q(text));
  filling_ = was;
}

void TFormConfigure::ShowModel() {
  auto& model = program_.Network();
  // Port and baud are copied first: setting the port combo calls SelectPort, so the baud combo
  // still gets the value held before that call.
  const int port = model.portIndex;
  const std::string baud = model.baud;
  comboPort_->setCurrentIndex(port);
  comboBaud_->setCurrentText(Q(baud));
  for (int n = 1; n <= devices::kNetworkRows; ++n) {
    const auto& row = model.Row(n);
    SetCell(n - 1, kColAddress, row.address);
    SetCell(n - 1, kColDevice, row.deviceType);
    SetCell(n - 1, kColLabel, row.label);
  }
}

// The model takes the text before any check. A device-column change returns right after that,
// because only addresses and labels are checked.
void TFormConfigure::CellEdited(int row, int column) {
  auto& model = program_.Network();
  CellOf(model.Row(row + 1), column) = grid_->item(row, column)->text().toStdString();
  if (column != kColAddress && column != kColLabel) return;
  // A set result means the cell was refused. The dialog then shows its own duplicate text for that
  // column, not the content of the result.
  const auto message = devices::LeaveCell(
      model, row + 1,
      column == kColLabel ? devices::NetworkColumn::Label : devices::NetworkColumn::Address);
  SetCell(row, column, CellOf(model.Row(row + 1), column));  // trimmed, or emptied
  if (message) {
    program_.Messages().Message(column == kColLabel ? texts_.duplicateLabel
                                                    : texts_.duplicateAddress);
    // Back to the refused cell once the view has finished moving away from it.
    QTimer::singleShot(0, this, [this, row, column] { grid_->setCurrentCell(row, column); });
  }
}

void TFormConfigure::GridClick(int row, int column) {
  // Only an in-range device-column click opens the selection; any other click is left to the
  // grid's own editing.
  if (column != kColDevice || row < 0 || row >= devices::kNetworkRows) return;
  // Cancelling the selection leaves both the model and the cell unchanged.
  if (selectDevice_.exec() != QDialog::Accepted) return;
  program_.Network().Row(row + 1).deviceType = selectDevice_.PanelText();
  // SetCell raises filling_, so this display update does not run CellEdited a second time.
  SetCell(row, kColDevice, selectDevice_.PanelText());
}

void TFormConfigure::ButtonOKClick() {
  // A cell still open in its editor counts as left.
  grid_->setCurrentItem(nullptr);
  // ShowModel runs whatever ApplyNetwork returns, so its corrections are shown even when it fails.
  // On failure the dialog stays open and nothing is written.
  const auto result = program_.ApplyNetwork();
  ShowModel();
  if (!result.ok) return;
  // The network and time-out are written into the settings before StoreSettings stores them, then
  // the dialog closes as accepted.
  devices::WriteNetworkSettings(program_.Settings(), program_.Network(), program_.Timeout());
  program_.StoreSettings();
  accept();
}

// The lambdas capture program by reference, so the Program must outlive the ports dialog that
// keeps them. OK and Cancel reuse this dialog's texts, and the chosen callback stores the file
// before it applies the port settings.
PortsDialogSetup PortsSetup(Program& program, const shell::ConfigureTexts& texts) {
  PortsDialogSetup setup;
  if (program.Language().Loaded()) setup.texts.Apply(program.Language());
  setup.ok = texts.ok;
  setup.cancel = texts.cancel;
  setup.chosen = [&program] {
    program.StoreSettings();
    program.ApplyPortSettings();
  };
  setup.help = [&program] { program.OpenHelp("Configurar"); };
  return setup;
}

}  // namespace qg::devices
