/*
 * Shows the Qt dialogs for design files: open, save, the unsaved-changes question and a plain
 * message. Each ask method first hands the question to its answer function when one is set, so no
 * dialog appears. The file filter offers design files by their extension, plus all files. Every
 * dialog is parented to the active window, and the message boxes are application-modal.
 */
#include "app/designdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "io/designfile.h"

namespace tavlin::app {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Filter() {
  return QStringLiteral("Tavlin keypad designs (*%1);;All files (*)").arg(Q(kDesignExtension));
}

}  // namespace

std::string UnsavedQuestion(const std::string& designName) {
  return "Do you want to save the changes to " + designName + "?";
}

std::optional<std::string> DesignDialogs::askOpenPath() {
  if (answerOpenDialog) return answerOpenDialog();
  const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                                    QStringLiteral("Open Design"), {}, Filter());
  // getOpenFileName returns an empty path when the user cancels.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> DesignDialogs::askSavePath(const std::string& suggested) {
  if (answerSaveDialog) return answerSaveDialog(suggested);
  QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Save Design"), Q(suggested),
                     Filter());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A default suffix is given without its leading dot, so the extension's first character is
  // dropped; the suffix is added only to a typed name that has none.
  dialog.setDefaultSuffix(Q(kDesignExtension).mid(1));
  // A rejected dialog and an accepted one with no selected file are both treated as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst().toStdString();
}

UnsavedChoice DesignDialogs::askUnsaved(const std::string& designName) {
  const std::string question = UnsavedQuestion(designName);
  if (answerUnsaved) return answerUnsaved(question);
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), Q(question),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("UnsavedChangesBox"));
  // Plain text keeps characters in the design name from being read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.setWindowModality(Qt::ApplicationModal);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedChoice::Save;
    case QMessageBox::Discard:
      return UnsavedChoice::Discard;
    // Cancel, Escape and any other way of closing the box all give Cancel, so only an explicit
    // Save or Discard lets the caller go on.
    default:
      return UnsavedChoice::Cancel;
  }
}

void DesignDialogs::showMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("DesignMessage"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tavlin::app
