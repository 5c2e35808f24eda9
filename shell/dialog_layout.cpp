/*
 * Helpers the dialogs share: a button named for lookup by object name, a row that centres buttons
 * between two stretches, and an F1 shortcut that opens a help topic.
 */
#include "shell/dialog_layout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>

#include "shell/program.h"
#include "shell/qt_services.h"

namespace qg::shell {

QPushButton* MakeButton(const std::string& caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(Q(caption), parent);
  b->setObjectName(name);
  return b;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (auto* b : buttons) row->addWidget(b);
  row->addStretch();
  return row;
}

void AddHelpShortcut(QWidget* window, Program& program, const char* topic) {
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), window);
  // The lambda holds program by reference and topic as a raw pointer, so both must outlive window.
  QObject::connect(help, &QShortcut::activated, window,
                   [&program, topic] { program.OpenHelp(topic); });
}

}  // namespace qg::shell
