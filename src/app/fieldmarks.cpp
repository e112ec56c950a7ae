/*
 * Marks the text fields whose text MisreadFieldOf reports as misread, and keeps those marks in
 * step with the model. The constructor collects each TextField control that has a label from
 * EngineeringFieldLabel and a QLineEdit in the window, and marks each field once. It then
 * subscribes to Text changes, so update re-runs only for the field whose control changed. update
 * adds, re-labels or removes the warning action and the tool tips. The destructor drops the
 * subscription so the callback cannot reach a destroyed object.
 */
#include "app/fieldmarks.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>

#include "app/layoutwindow.h"
#include "design/fieldreading.h"

namespace tavlin::app {

FieldMarks::FieldMarks(LayoutWindow& window, ControlModel& model)
    : QObject(&window), model_(model) {
  for (const auto& control : model.controls()) {
    if (control->kind != ControlKind::TextField) continue;
    if (EngineeringFieldLabel(control->name, control->index).empty()) continue;
    auto* edit = qobject_cast<QLineEdit*>(window.controlWidget(control->id()));
    // A control without a QLineEdit gets no entry, so every Field's edit is non-null.
    if (edit == nullptr) continue;
    fields_.push_back({control.get(), edit, nullptr});
  }
  for (Field& field : fields_) update(field);
  // Fields are matched by the address of their Control. fields_ is not resized after this point,
  // so the references handed to update stay valid.
  token_ = model_.subscribe([this](const Control& c, ControlProperty property) {
    if (property != ControlProperty::Text) return;
    for (Field& field : fields_) {
      if (field.control == &c) update(field);
    }
  });
}

FieldMarks::~FieldMarks() {
  model_.unsubscribe(token_);
}

QAction* FieldMarks::markOf(const QString& id) const {
  for (const Field& field : fields_) {
    if (QString::fromStdString(field.control->id()) == id) return field.mark;
  }
  return nullptr;
}

void FieldMarks::update(Field& field) {
  const std::optional<MisreadField> misread =
      MisreadFieldOf(field.control->name, field.control->index, field.control->text);
  if (!misread) {
    if (field.mark != nullptr) {
      field.edit->removeAction(field.mark);
      // deleteLater defers destruction to the event loop. A mark removed while its own triggered
      // handler is still running therefore survives until that call returns.
      field.mark->deleteLater();
      field.mark = nullptr;
    }
    field.edit->setToolTip(QString());
    return;
  }
  QString note = QString::fromStdString(MisreadNote(*misread));
  if (!misread->reading.rkmText.empty()) {
    note += QStringLiteral("\nClick the sign to type %1.")
                .arg(QString::fromStdString(misread->reading.rkmText));
  }
  // The action is created once per field and reused; later calls only change its tool tips.
  if (field.mark == nullptr) {
    field.mark = new QAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning),
                             QString(), field.edit);
    field.mark->setObjectName(QStringLiteral("MisreadMark"));
    field.edit->addAction(field.mark, QLineEdit::TrailingPosition);
    // The handler captures the Control and re-reads its text at click time, so it types what the
    // text means now rather than when the note was written.
    Control* control = field.control;
    connect(field.mark, &QAction::triggered, this, [this, control] {
      const std::optional<MisreadField> now =
          MisreadFieldOf(control->name, control->index, control->text);
      // One edit, as if the user had typed the value meant.
      if (now && !now->reading.rkmText.empty()) model_.type(*control, now->reading.rkmText);
    });
  }
  field.mark->setToolTip(note);
  field.edit->setToolTip(note);
}

}  // namespace tavlin::app
