/*
 * Implements the export interface with Qt dialogs. askSaveTarget builds a save dialog whose name
 * filters are the output formats' file types, and it keeps the proposed file name's extension in
 * step with the type the user picks. It returns the chosen path, passed through WithExtension,
 * together with that type's format. In tests, answerSaveDialog answers both save questions, giving
 * the classic C format for the target, and answerFileDialog runs in place of exec on the fully
 * built dialog.
 */
#include "app/exportdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

namespace tavlin::app {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<std::string> ExportDialogs::askSavePath(std::string_view prompt) {
  if (answerSaveDialog) return answerSaveDialog(prompt);
  // With a null parent, the dialog belongs to no window.
  const QString path = QFileDialog::getSaveFileName(nullptr, Q(prompt));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<SaveChoice> ExportDialogs::askSaveTarget(std::string_view prompt) {
  if (answerSaveDialog) {
    std::optional<std::string> path = answerSaveDialog(prompt);
    if (!path) return std::nullopt;
    return SaveChoice{std::move(*path), OutputFormat::C};
  }
  QFileDialog dialog(nullptr, Q(prompt));
  dialog.setObjectName(QStringLiteral("GenerateCodeDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList types;
  // The order of kOutputFormats sets the order of the file types, and the first one starts
  // selected.
  for (const OutputFormatInfo& info : kOutputFormats) types << Q(info.fileType);
  dialog.setNameFilters(types);
  dialog.selectNameFilter(types.front());
  // A name to start from: the design file's, or "keypad", with the file type's extension,
  // which follows the file type the user picks.
  const std::string design = designPath ? designPath() : std::string();
  // A file type that FormatOfFileType does not recognise falls back to the classic C format.
  const auto formatOf = [](const QString& type) {
    const QByteArray bytes = type.toUtf8();
    return FormatOfFileType(
               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        .value_or(OutputFormat::C);
  };
  dialog.selectFile(Q(ProposedFileName(design, OutputFormat::C)));
  // Each change of file type replaces the proposed name with one built for the new type, so its
  // extension follows the choice.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &design, &formatOf](const QString& type) {
                     dialog.selectFile(Q(ProposedFileName(design, formatOf(type))));
                   });
  const bool accepted =
      answerFileDialog ? answerFileDialog(dialog) : dialog.exec() == QDialog::Accepted;
  const QStringList files = dialog.selectedFiles();
  // An empty first selection is treated as a cancel too.
  if (!accepted || files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  // The format comes from the file type selected at the end, not from the extension the user
  // typed.
  const OutputFormat format = formatOf(dialog.selectedNameFilter());
  return SaveChoice{WithExtension(files.front().toStdString(), format), format};
}

void ExportDialogs::showMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ExportMessage"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool ExportDialogs::askToContinue(std::string_view question) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), Q(question),
                  QMessageBox::Cancel, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("LeftOutQuestion"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // Cancel is a standard button and Write Anyway a custom one, so the answer is read from
  // clickedButton. Escape or closing the box leaves it different from write, which gives false.
  const QPushButton* write = box.addButton(QStringLiteral("Write Anyway"), QMessageBox::AcceptRole);
  box.setDefaultButton(QMessageBox::Cancel);
  box.exec();
  return box.clickedButton() == write;
}

}  // namespace tavlin::app
