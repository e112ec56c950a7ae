/*
 * Shows a modal Find Best Values message with a list of suggestions and returns the index of the
 * suggestion the user applies, or nothing when the dialog is closed or there are none to apply.
 */
#include "app/advicedialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlin::app {

namespace {

QString Q(std::string_view text) {
  // Passes the length explicitly, so the view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<std::size_t> AdviceDialogs::chooseSuggestion(
    std::string_view message, const std::vector<std::string>& suggestions) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("AdviceDialog"));
  dialog.setWindowTitle(QStringLiteral("Find Best Values"));
  dialog.setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(&dialog);

  auto* text = new QLabel(Q(message), &dialog);
  text->setObjectName(QStringLiteral("AdviceMessage"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("AdviceList"));
  list->setWordWrap(true);
  list->setMinimumWidth(560);
  for (const std::string& suggestion : suggestions) list->addItem(Q(suggestion));
  // Without suggestions the list is hidden and only Close is offered, so the dialog can only
  // return nothing.
  list->setVisible(!suggestions.empty());
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("CloseAdvicePB"));
  // Close has the reject role, so it and Escape end the dialog as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (!suggestions.empty()) {
    QPushButton* apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("ApplySuggestionPB"));
    apply->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // A double click accepts with the clicked row already current.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::currentRowChanged, apply,
                     [apply](int row) { apply->setEnabled(row >= 0); });
    // The first suggestion starts selected, so Apply starts enabled.
    list->setCurrentRow(0);
  }
  layout->addWidget(buttons);

  // The search shows a wait cursor; the dialog wants the ordinary one.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = dialog.exec();
  QApplication::restoreOverrideCursor();
  // A rejected dialog, or an accepted one with no current row, gives nothing.
  if (result != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
  return static_cast<std::size_t>(list->currentRow());
}

}  // namespace tavlin::app
