// The one generic builder that turns a window's layout table into widgets. Every widget gets
// the control's id ("NAME" or "NAME(i)") as its object name and the table's geometry in the
// window's content coordinates, also when it sits inside a group box or a canvas.
#pragma once

#include <QWidget>

#include <vector>

#include "design/control.h"
#include "design/layout.h"

namespace tavlin::app {

struct BuiltControl {
  Control* control = nullptr;
  QWidget* widget = nullptr;
};

// Creates one widget per control of `layout` inside `content` (the window's content area, sized
// to the layout), with the fixed appearance of the table: kind, geometry, captions, fonts,
// borders, alignment, placeholder, tooltip, read-only state, focus policy, the rows of popup
// menus and combo boxes, radio groups per container and the tab order. The state that the
// logic changes (texts, colours, visibility, pictures, ...) is left to the binding. Controls are
// taken from `model` by name and index.
std::vector<BuiltControl> BuildWidgets(const WindowLayout& layout, ControlModel& model,
                                       QWidget* content);

// The object name of a control's widget.
QString WidgetName(const Control& control);

}  // namespace tavlin::app
