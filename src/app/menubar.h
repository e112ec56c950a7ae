// MenuBar1: the application's menu bar, built once from its table. Items are QActions named
// after the menu item names; the program registers handlers by item name. The standard edit
// items act on the text field that has the keyboard focus and are enabled while they can act;
// Undo and Redo are the design's (their handlers and enabled state come from the program), also
// while a text field of the window has the focus.
#pragma once

#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <map>

class QLineEdit;

namespace tavlin::app {

class MenuBar1 : public QMenuBar {
  Q_OBJECT

 public:
  explicit MenuBar1(QWidget* parent = nullptr);

  // The action of a menu item (menus and separators included), nullptr for an unknown name.
  QAction* item(const QString& name) const;
  // Registers the handler of an ordinary item. The handler returns whether it handled the
  // command.
  void setHandler(const QString& name, std::function<bool()> handler);

  // The text field that the edit items act on: the focused line edit (also the text of an
  // editable combo box), or nullptr.
  static QLineEdit* focusedTextField();

  // Recomputes which edit items can act now.
  void updateEditItems();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void editCommand(const QString& name);
  void watchFocus(QWidget* now);

  std::map<QString, QAction*> items_;
  std::map<QString, std::function<bool()>> handlers_;
  QPointer<QLineEdit> watched_;
};

}  // namespace tavlin::app
