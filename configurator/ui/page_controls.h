#pragma once
// What Harrowcfg's pages share to show the model in their controls.
#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <string>

namespace qg::configurator {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Shown text without a change event reaching the model.
inline void SetText(QLineEdit* e, const std::string& text) {
  const QSignalBlocker block(e);
  if (e->text() != Q(text)) e->setText(Q(text));
}

// Shown state without a toggle reaching the model.
inline void SetChecked(QAbstractButton* b, bool on) {
  const QSignalBlocker block(b);
  b->setChecked(on);
}

}  // namespace qg::configurator
