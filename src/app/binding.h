// Keeps the widgets of a window and its control model in step, both ways. A user's edit becomes
// the model's change (which raises the control's handler once); every change the model
// announces, whoever made it, is shown at once. Writing a model value into a widget never comes
// back as a second event: text fields report only edits (textEdited), and the other widgets are
// updated with their signals blocked.
#pragma once

#include <QObject>

#include <unordered_map>
#include <vector>

#include "app/windowbuilder.h"
#include "design/control.h"

namespace tavlin::app {

class ModelBinding : public QObject {
  Q_OBJECT

 public:
  // Shows the current state of every control, then connects the widgets and subscribes to the
  // model. The model must outlive the binding.
  ModelBinding(ControlModel& model, const std::vector<BuiltControl>& controls,
               QObject* parent = nullptr);
  ~ModelBinding() override;
  ModelBinding(const ModelBinding&) = delete;
  ModelBinding& operator=(const ModelBinding&) = delete;

  QWidget* widgetOf(const Control& control) const;

 private:
  void show(const Control& c, ControlProperty property);
  void showAll(const Control& c);
  void connectWidget(Control& c, QWidget* widget);

  ControlModel& model_;
  std::unordered_map<const Control*, QWidget*> widgets_;
  int token_ = 0;
};

}  // namespace tavlin::app
