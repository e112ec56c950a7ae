// Helpers for the GUI tests: finding a window's widgets by control id and acting on them the way
// a person does (click into a field, select its text, type; click or right-click a key).
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <string>

#include "app/layoutwindow.h"

namespace tavlin::app::test {

// The widget of control `id` in `window`, or nullptr.
template <typename T>
T* Find(const LayoutWindow* window, const QString& id) {
  return qobject_cast<T*>(window->controlWidget(id.toStdString()));
}

QString Text(const LayoutWindow* window, const QString& id);

// Clicks into a field, selects all of its text with the keyboard and types `text` over it
// (pressing Backspace when `text` is empty). Replacing a selection by the first typed
// character is one edit, so "9" replaces "2" without passing through the empty text.
void TypeOver(QLineEdit* field, const QString& text);

// A left click (inspection) or right click (add or remove a key) on key canvas k.
void ClickKey(const LayoutWindow* window, int k, Qt::MouseButton button = Qt::LeftButton);

// Shows a window and waits until it can take the keyboard.
bool Activate(QWidget* window);

// Top-level widgets now shown whose object name is `name`, windows waiting for deletion left
// out.
int VisibleWindows(const QString& name);

// Answers the modal dialogs that open (message boxes) by recording their texts and pressing
// OK, or the default button of a box without one; a button named in `press` when the box has
// it. Polls, since the dialog runs its own event loop.
class ModalAnswerer : public QObject {
  Q_OBJECT

 public:
  ModalAnswerer();
  QStringList texts;  // the texts of the boxes answered
  QString press;      // the text of the button to press instead, when a box has it

 private:
  void poll();
  QTimer timer_;
};

}  // namespace tavlin::app::test
