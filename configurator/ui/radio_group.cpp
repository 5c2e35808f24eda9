/*
 * Lays out a group box's radio buttons column by column over a QButtonGroup whose ids are the item
 * indices, so ItemIndex, SetItemIndex and Clicked all work in indices.
 */
#include "configurator/ui/radio_group.h"

#include <QGridLayout>
#include <QSignalBlocker>

namespace qg::configurator {

RadioGroup::RadioGroup(const QString& name, const std::vector<std::string>& items, int columns,
                       QWidget* parent)
    : QGroupBox(parent) {
  setObjectName(name);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(2);
  // Rounds up, e.g. 7 items in 3 columns gives 3 per column: items 0 to 2 fill column 0, 3 to 5
  // column 1, and item 6 stands alone in column 2.
  const int perColumn = (static_cast<int>(items.size()) + columns - 1) / std::max(columns, 1);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    auto* b = new QRadioButton(QString::fromStdString(items[static_cast<std::size_t>(i)]), this);
    b->setObjectName(name + QString::number(i + 1));
    group_.addButton(b, i);
    buttons_.push_back(b);
    grid->addWidget(b, i % perColumn, i / perColumn);
  }
  connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::Clicked);
}

QRadioButton* RadioGroup::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

// Returns -1 while no item is checked.
int RadioGroup::ItemIndex() const { return group_.checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  const QSignalBlocker block(group_);
  // An index out of range leaves the current choice unchanged.
  if (QRadioButton* b = Item(index)) b->setChecked(true);
}

void RadioGroup::SetItemText(int index, const std::string& text) {
  if (QRadioButton* b = Item(index)) b->setText(QString::fromStdString(text));
}

}  // namespace qg::configurator
