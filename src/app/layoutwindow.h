// A top-level window built from a layout table and bound to its control model: the title, the
// size (fixed or not) and the title-bar buttons of the table, the controls drawn by the generic
// builder into the content area, and Return pressing the default button.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string_view>

#include "app/binding.h"
#include "design/control.h"
#include "design/layout.h"

namespace tavlin::app {

class LayoutWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `owner` keeps the model (and the layout it holds) alive as long as the window; it may be
  // empty when the model outlives the window anyway. The window deletes itself when closed.
  LayoutWindow(const WindowLayout& layout, ControlModel& model, std::shared_ptr<void> owner = {});
  ~LayoutWindow() override;

  const WindowLayout& layout() const { return layout_; }
  ControlModel& model() const { return model_; }
  // The content area: the origin of the table's coordinates.
  QWidget* content() const { return content_; }
  // The widget of a control by id ("NAME" or "NAME(i)"), nullptr when there is none.
  QWidget* controlWidget(std::string_view id) const;

  // Runs when the window is closed (before it is destroyed).
  std::function<void()> onClosed;
  // Asked before the window closes; returning false keeps it open.
  std::function<bool()> canClose;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::shared_ptr<void> owner_;  // declared first: destroyed after the binding
  const WindowLayout& layout_;
  ControlModel& model_;
  QWidget* content_ = nullptr;
  std::unique_ptr<ModelBinding> binding_;
};

}  // namespace tavlin::app
