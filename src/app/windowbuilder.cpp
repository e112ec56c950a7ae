#include "app/windowbuilder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <stdexcept>
#include <string>

#include "app/controlwidgets.h"

namespace tavlin::app {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

Qt::Alignment HorizontalAlignment(Align align) {
  switch (align) {
    case Align::Center:
      return Qt::AlignHCenter;
    case Align::Right:
      return Qt::AlignRight;
    case Align::Left:
      break;
  }
  return Qt::AlignLeft;
}

// The layout measures everything in points of one device-independent pixel, font sizes too,
// so a size is applied in pixels: 11-point text then takes the same room as the geometry
// around it expects (three lines of the results line fit its 39 points).
void ApplyFontSize(QWidget* widget, int points) {
  if (points <= 0) return;
  QFont font = widget->font();
  font.setPixelSize(points);
  widget->setFont(font);
}

QWidget* CreateWidget(const Control& c, QWidget* parent) {
  switch (c.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setText(Q(c.text));
      label->setWordWrap(c.multiline);
      label->setAlignment(HorizontalAlignment(c.alignment) |
                          (c.multiline ? Qt::AlignTop : Qt::AlignVCenter));
      return label;
    }
    case ControlKind::TextField: {
      auto* field = new QLineEdit(parent);
      field->setFrame(c.border);
      field->setReadOnly(c.readOnly);
      field->setPlaceholderText(Q(c.placeholder));
      field->setAlignment(HorizontalAlignment(c.alignment) | Qt::AlignVCenter);
      // The focus ring that the logic switches on is drawn by the style where it has one.
      field->setAttribute(Qt::WA_MacShowFocusRect, c.focusRing);
      return field;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(Q(c.text), parent);
      button->setDefault(c.isDefault);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::PopupMenu:
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      for (const std::string& row : c.rows) combo->addItem(Q(row));
      if (c.kind == ControlKind::ComboBox) {
        // A list with an editable text: typed text is kept as it is, never completed or added.
        combo->setEditable(true);
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
      }
      return combo;
    }
    case ControlKind::RadioButton:
      return new QRadioButton(Q(c.text), parent);
    case ControlKind::CheckBox:
      return new QCheckBox(Q(c.text), parent);
    case ControlKind::GroupBox:
      return new QGroupBox(Q(c.text), parent);
    case ControlKind::Line:
      return new LineWidget(QPoint(c.x1 - c.left, c.y1 - c.top),
                            QPoint(c.x2 - c.left, c.y2 - c.top), c.lineWidth,
                            QColor(c.textColor.r, c.textColor.g, c.textColor.b), parent);
    case ControlKind::Canvas:
      return new KeyCanvas(parent);
  }
  throw std::logic_error("unknown control kind");
}

}  // namespace

QString WidgetName(const Control& control) {
  return Q(control.id());
}

std::vector<BuiltControl> BuildWidgets(const WindowLayout& layout, ControlModel& model,
                                       QWidget* content) {
  std::vector<BuiltControl> built;
  built.reserve(layout.controls.size());
  // Containers by id, with their window position, for translating their contents.
  std::map<std::string, BuiltControl> byId;
  // One exclusive group of radio buttons per container ("" is the window itself).
  std::map<std::string, QButtonGroup*> radioGroups;

  for (const Control& row : layout.controls) {
    Control& c = model.at(row.name, row.index);
    QWidget* parent = content;
    int originX = 0;
    int originY = 0;
    std::string parentId;
    if (!c.parent.empty()) {
      Control probe;
      probe.name = c.parent;
      probe.index = c.parentIndex;
      parentId = probe.id();
      const auto it = byId.find(parentId);
      if (it == byId.end()) throw std::logic_error("container listed after " + c.id());
      parent = it->second.widget;
      originX = it->second.control->left;
      originY = it->second.control->top;
    }

    QWidget* widget = CreateWidget(c, parent);
    widget->setObjectName(WidgetName(c));
    // Table coordinates are the window's; a child's are relative to its container.
    widget->setGeometry(c.left - originX, c.top - originY, c.width, c.height);
    ApplyFontSize(widget, c.fontSize);
    if (!c.tooltip.empty()) widget->setToolTip(Q(c.tooltip));
    if (!c.tabStop && widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(Qt::ClickFocus);
    if (c.kind == ControlKind::RadioButton) {
      QButtonGroup*& group = radioGroups[parentId];
      if (group == nullptr) {
        group = new QButtonGroup(content);
        group->setExclusive(true);
      }
      group->addButton(static_cast<QAbstractButton*>(widget));
    }

    const BuiltControl entry{&c, widget};
    built.push_back(entry);
    byId.emplace(c.id(), entry);
  }

  // Keyboard order: the listed controls one after the other; the rest keep creation order.
  QWidget* previous = nullptr;
  for (const std::string& id : layout.tabOrder) {
    const auto it = byId.find(id);
    if (it == byId.end()) continue;
    QWidget* next = it->second.widget;
    if (previous != nullptr) QWidget::setTabOrder(previous, next);
    previous = next;
  }
  return built;
}

}  // namespace tavlin::app
