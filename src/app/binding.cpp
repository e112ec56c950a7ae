/*
 * ModelBinding maps each Control to its widget and fills every widget from the model. After that
 * it connects widget signals to model calls and subscribes to model changes. Incoming changes go
 * through show, which picks what to do by property and by the widget's actual class. Outgoing
 * edits are wired in connectWidget by the control's kind. The lambdas capture raw pointers to the
 * model and the controls, and the subscription is removed in the destructor.
 */
#include "app/binding.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <string>

#include "app/controlwidgets.h"

namespace tavlin::app {

namespace {

QColor ToQColor(Rgb rgb) {
  return QColor(rgb.r, rgb.g, rgb.b);
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string S(const QString& text) {
  return text.toStdString();
}

int ClampToInt(std::int64_t value, int low, int high) {
  // The value is clamped in 64 bits before narrowing, so a huge value cannot wrap. For example,
  // 5000000000 with a high of 10 gives 10.
  return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}

// For the text "4.7k" (size 4), selStart 2 and selLength 9 give start 2 and length 2, which
// selects "7k". With a length of 0, only the cursor is placed at start.
void ShowSelection(QLineEdit* field, const Control& c) {
  const int size = static_cast<int>(field->text().size());
  const int start = ClampToInt(c.selStart, 0, size);
  const int length = ClampToInt(c.selLength, 0, size - start);
  if (length > 0) {
    field->setSelection(start, length);
  } else {
    field->deselect();
    field->setCursorPosition(start);
  }
}

void ShowTextColor(QWidget* widget, const Control& c) {
  QPalette palette = widget->palette();
  if (c.kind == ControlKind::TextField || c.kind == ControlKind::ComboBox) {
    palette.setColor(QPalette::Text, ToQColor(c.textColor));
    // The base is white unless the control has its own background colour.
    palette.setColor(QPalette::Base, ToQColor(c.hasBackColor ? c.backColor : kWhite));
  } else if (c.kind == ControlKind::Label && c.textColor != kBlack) {
    // Black labels keep the system's text colour, so they stay readable in a dark appearance.
    palette.setColor(QPalette::WindowText, ToQColor(c.textColor));
  } else {
    // Other kinds, and black labels, keep their palette untouched.
    return;
  }
  widget->setPalette(palette);
}

}  // namespace

ModelBinding::ModelBinding(ControlModel& model, const std::vector<BuiltControl>& controls,
                           QObject* parent)
    : QObject(parent), model_(model) {
  for (const BuiltControl& entry : controls) {
    widgets_.emplace(entry.control, entry.widget);
    showAll(*entry.control);
  }
  for (const BuiltControl& entry : controls) connectWidget(*entry.control, entry.widget);
  // The token is kept so the destructor can unsubscribe.
  token_ = model_.subscribe([this](const Control& c, ControlProperty p) { show(c, p); });
}

ModelBinding::~ModelBinding() {
  model_.unsubscribe(token_);
}

QWidget* ModelBinding::widgetOf(const Control& control) const {
  const auto it = widgets_.find(&control);
  // The model announces changes to all its controls; controls not in this window give null, and
  // show ignores them.
  return it == widgets_.end() ? nullptr : it->second;
}

void ModelBinding::showAll(const Control& c) {
  for (ControlProperty p :
       {ControlProperty::Text, ControlProperty::TextColor, ControlProperty::Visible,
        ControlProperty::Enabled, ControlProperty::Picture, ControlProperty::Selection,
        ControlProperty::FocusRing, ControlProperty::Value, ControlProperty::Row,
        ControlProperty::Cursor}) {
    show(c, p);
  }
}

void ModelBinding::show(const Control& c, ControlProperty property) {
  QWidget* widget = widgetOf(c);
  if (widget == nullptr) return;
  // This blocks only the widget's own signals. A combo's line edit is a separate object, so it
  // needs its own blocker.
  const QSignalBlocker blocker(widget);
  switch (property) {
    case ControlProperty::Text:
      if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // setText does not emit textEdited, so this never comes back as an edit. It drops the
        // selection, so the model's selection is shown again.
        if (field->text() != Q(c.text)) {
          field->setText(Q(c.text));
          ShowSelection(field, c);
        }
      } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Q(c.text));
      } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Only editable combos show the model's text; popup menus show their row instead.
        if (combo->isEditable() && combo->currentText() != Q(c.text)) {
          const QSignalBlocker editBlocker(combo->lineEdit());
          combo->setEditText(Q(c.text));
        }
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(Q(c.text));
      }
      break;
    case ControlProperty::TextColor:
      ShowTextColor(widget, c);
      break;
    case ControlProperty::Visible:
      // A child shown before its window appears with the window.
      widget->setVisible(c.visible);
      break;
    case ControlProperty::Enabled:
      widget->setEnabled(c.enabled);
      break;
    case ControlProperty::Picture:
      if (auto* canvas = qobject_cast<KeyCanvas*>(widget)) canvas->setPicture(c.picture);
      break;
    case ControlProperty::Selection:
      if (auto* field = qobject_cast<QLineEdit*>(widget)) ShowSelection(field, c);
      break;
    case ControlProperty::FocusRing:
      widget->setAttribute(Qt::WA_MacShowFocusRect, c.focusRing);
      break;
    case ControlProperty::Value:
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Only checkable buttons carry a value, and they are set only when they differ from the
        // model.
        if (button->isCheckable() && button->isChecked() != c.value) button->setChecked(c.value);
      }
      break;
    case ControlProperty::Row:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The index is set only when it differs, so an unchanged row keeps the edited text.
        if (combo->currentIndex() != c.row) {
          const QSignalBlocker editBlocker(combo->lineEdit());
          combo->setCurrentIndex(c.row);
          // An editable combo keeps the model's text, which may differ from the row's.
          if (combo->isEditable()) combo->setEditText(Q(c.text));
        }
      }
      break;
    case ControlProperty::Cursor:
      // Any cursor other than Wait removes the widget's own cursor, so it takes its parent's
      // again.
      if (c.cursor == MouseCursor::Wait) {
        widget->setCursor(Qt::WaitCursor);
      } else {
        widget->unsetCursor();
      }
      break;
  }
}

void ModelBinding::connectWidget(Control& c, QWidget* widget) {
  ControlModel* model = &model_;
  Control* control = &c;
  switch (c.kind) {
    case ControlKind::TextField:
      // Connections use this as their context, so they end when the binding is destroyed.
      if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // Typing, deleting, pasting and cutting report textEdited; setText does not. Each edit is
        // one user action (one step of the design's undo history).
        connect(field, &QLineEdit::textEdited, this,
                [model, control](const QString& text) { model->edit(*control, S(text)); });
      }
      break;
    case ControlKind::ComboBox:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [model, control](const QString& text) { model->edit(*control, S(text)); });
        // A picked row is one change of the text, also when the row or text stays the same.
        connect(combo, &QComboBox::activated, this,
                [model, control](int row) { model->pick(*control, row); });
      }
      break;
    case ControlKind::PopupMenu:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Picking the row already shown applies it again (the series' tolerance, say).
        connect(combo, &QComboBox::activated, this,
                [model, control](int row) { model->pick(*control, row); });
      }
      break;
    case ControlKind::PushButton:
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, this, [model, control] { model->press(*control); });
      }
      break;
    case ControlKind::CheckBox:
      if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        connect(box, &QCheckBox::clicked, this, [model, control] { model->click(*control); });
      }
      break;
    case ControlKind::RadioButton:
      if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        // The binding is captured as well, so that it can show the model's value right after the
        // click.
        connect(radio, &QRadioButton::clicked, this, [this, model, control](bool checked) {
          if (checked) model->choose(*control);
          // Whatever Qt did, the model decides which button of the group is on.
          show(*control, ControlProperty::Value);
        });
      }
      break;
    case ControlKind::Canvas:
      if (auto* canvas = qobject_cast<KeyCanvas*>(widget)) {
        connect(canvas, &KeyCanvas::pressed, this, [model, control](int x, int y, bool contextual) {
          model->mouseDown(*control, x, y, contextual);
        });
      }
      break;
    // These kinds take no input, so nothing is connected.
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::Line:
      break;
  }
}

}  // namespace tavlin::app
