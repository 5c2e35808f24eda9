#pragma once
// The communication wait dialog: a caption, a text and a bar, shown while a read, send or search
// runs on the line. The user cannot close it.
#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qg::configurator {

class TFormDlgComm : public QDialog {
  Q_OBJECT

 public:
  explicit TFormDlgComm(QWidget* parent = nullptr);

  // Shows the dialog painted at once, before the traffic starts.
  void Open(const std::string& caption, const std::string& text, int steps);
  // The same with a button that asks the work to stop (the long search); the work looks at
  // Cancelled() between its transactions.
  void OpenCancellable(const std::string& caption, const std::string& text, int steps,
                       const std::string& cancelText);
  bool Cancelled() const { return cancelled_; }
  void Step(int n);
  void Close();
  void SetPosition(int position);
  int Position() const;
  int Steps() const;
  QString Text() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}  // Escape does not close it either

 private:
  QLabel* LblMsg_;
  QProgressBar* Bar1_;
  QPushButton* ButtonCancel_;
  bool closing_ = false;
  bool cancelled_ = false;
};

}  // namespace qg::configurator
