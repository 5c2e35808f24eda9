/*
 * Turns a platform box request into a modal QMessageBox and maps the button clicked back to a
 * platform Answer. The icon comes from the box kind, the button set from Buttons, and the caption
 * from the title or from the application title.
 */
#include "configurator/ui/harrowcfg_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace qg::configurator {

using platform::Answer;
using platform::Buttons;

Answer HarrowcfgBoxes::Show(platform::BoxKind kind, const std::string& title,
                            const std::string& text, Buttons buttons) {
  // Only Message boxes go without an icon; every other kind shows the warning icon.
  const QMessageBox::Icon icon =
      kind == platform::BoxKind::Message ? QMessageBox::NoIcon : QMessageBox::Warning;
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  switch (buttons) {
    case Buttons::Ok:
      set = QMessageBox::Ok;
      break;
    case Buttons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case Buttons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      break;
    case Buttons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case Buttons::AbortRetryIgnore:
      set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
      break;
  }
  // An empty title falls back to the application title, which stays empty until
  // SetApplicationTitle is called.
  const std::string& caption = title.empty() ? applicationTitle_ : title;
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), set,
                  QApplication::activeWindow());
  switch (box.exec()) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Abort:
      return Answer::Abort;
    case QMessageBox::Retry:
      return Answer::Retry;
    case QMessageBox::Ignore:
      return Answer::Ignore;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      // Any result that none of these cases names is passed to platform::CloseAnswer for the
      // button set shown.
      return platform::CloseAnswer(buttons);
  }
}

}  // namespace qg::configurator
