#pragma once
// The pieces every small dialog of the program is laid out with.
#include <initializer_list>
#include <string>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace qg::shell {

class Program;

// A push button with its caption and control name.
QPushButton* MakeButton(const std::string& caption, const char* name, QWidget* parent);
// The dialog's buttons side by side, centred.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
// F1 in `window` opens `topic` of the help file.
void AddHelpShortcut(QWidget* window, Program& program, const char* topic);

}  // namespace qg::shell
