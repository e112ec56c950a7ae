#include "app/exportdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>

namespace tavlin::app {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<std::string> ExportDialogs::askSavePath(std::string_view prompt) {
  if (answerSaveDialog) return answerSaveDialog(prompt);
  const QString path = QFileDialog::getSaveFileName(nullptr, Q(prompt));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void ExportDialogs::showMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ExportMessage"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tavlin::app
