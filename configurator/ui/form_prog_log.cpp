/*
 * Builds the programmed-acquisitions dialog as a fixed-size grid with one title and value label
 * per channel, a total row and a centred Close button, and forwards F1 to onHelp. Fill then writes
 * a ProgrammedTable's texts into the value labels, so it relies on the constructor having set
 * every label pointer.
 */
#include "configurator/ui/form_prog_log.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "configurator/line_table.h"
#include "configurator/ui/page_controls.h"

namespace qg::configurator {

TFormProgLog::TFormProgLog(const LineTable& lines, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("FormProgLog");
  setWindowTitle(Q(lines[kLineProgLogCaption]));
  auto* grid = new QGridLayout(this);
  const auto row = [&](int r, const std::string& title, const QString& name) {
    auto* t = new QLabel(Q(title), this);
    // The title's object name is the value's with its first three characters replaced, e.g.
    // "LblProgCh1" gives "LblTitProgCh1".
    t->setObjectName("LblTit" + name.mid(3));
    auto* v = new QLabel(this);
    v->setObjectName(name);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setMinimumWidth(90);
    grid->addWidget(t, r, 0);
    grid->addWidget(v, r, 1);
    return v;
  };
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    // The channel lines name these labels too; the built-in title has its colon.
    const int line = kLineChannel1 + i;
    // A translated channel line is used unchanged; only the built-in text is replaced by a
    // numbered title, e.g. i = 0 gives "Canal 1:".
    const std::string title = lines[line] == LineTable::BuiltIn(line)
                                  ? "Canal " + std::to_string(i + 1) + ":"
                                  : lines[line];
    LblProgCh_[i] = row(i, title, QString("LblProgCh%1").arg(i + 1));
  }
  // The total sits at row kChannels, under the last channel; the button then takes row kChannels +
  // 1 across both columns.
  LblProgTot_ = row(harrowmeter::kChannels, lines[kLineProgLogTotal], "LblProgTot");
  auto* close = new QPushButton(Q(lines[kLineProgLogClose]), this);
  close->setObjectName("ButtonClose");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  grid->addWidget(close, harrowmeter::kChannels + 1, 0, 1, 2, Qt::AlignHCenter);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] {
    // With no onHelp set, F1 does nothing.
    if (onHelp) onHelp();
  });
}

void TFormProgLog::Fill(const ProgrammedTable& table) {
  for (int i = 0; i < harrowmeter::kChannels; ++i) LblProgCh_[i]->setText(Q(table.channels[i]));
  LblProgTot_->setText(Q(table.total));
}

}  // namespace qg::configurator
