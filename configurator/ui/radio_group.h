#pragma once
// A captioned group of exclusive choices, told apart by their index (the toolkit's radio group).
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <string>
#include <vector>

namespace qg::configurator {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  // Items are named `name` + their number from 1; `columns` lays them out in that many columns.
  RadioGroup(const QString& name, const std::vector<std::string>& items, int columns,
             QWidget* parent = nullptr);

  QRadioButton* Item(int index) const;
  int Count() const { return static_cast<int>(buttons_.size()); }
  int ItemIndex() const;
  // Selects without emitting Clicked.
  void SetItemIndex(int index);
  void SetItemText(int index, const std::string& text);

 signals:
  // The user chose item `index` (also when it was already chosen).
  void Clicked(int index);

 private:
  QButtonGroup group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace qg::configurator
