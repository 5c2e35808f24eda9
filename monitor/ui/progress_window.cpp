/*
 * Forwards the monitor configuration's progress calls to the program's shared progress form,
 * setting its title, label and bar value.
 */
#include "monitor/ui/progress_window.h"

#include <QLabel>
#include <QProgressBar>

#include "shell/form_progress.h"
#include "shell/qt_services.h"

namespace qg::monitor {

void ProgressWindow::Show(const std::string& caption, const std::string& label, int percent) {
  form_.setWindowTitle(shell::Q(caption));
  form_.LabelColl()->setText(shell::Q(label));
  form_.ProgressBarColl()->setValue(percent);
  form_.show();
  // Repaint paints at once, so the new text shows before control returns to the event loop; a
  // hidden form is left alone.
  Repaint();
}

void ProgressWindow::SetLabel(const std::string& label) {
  form_.LabelColl()->setText(shell::Q(label));
}

void ProgressWindow::SetPercent(int percent) { form_.ProgressBarColl()->setValue(percent); }

void ProgressWindow::Repaint() {
  if (form_.isVisible()) form_.repaint();
}

void ProgressWindow::Hide() { form_.hide(); }

}  // namespace qg::monitor
