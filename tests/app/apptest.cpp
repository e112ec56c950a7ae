/*
 * Implements the GUI test helpers. Lookups go through LayoutWindow::controlWidget by control id.
 * Input goes through QTest, so widgets get real mouse and key events. ModalAnswerer polls on a 20
 * ms timer and answers whichever QMessageBox is the active modal widget. Polling starts in the
 * constructor, so create the answerer before the action that opens a box.
 */
#include "apptest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/controlwidgets.h"

namespace tavlin::app::test {

QString Text(const LayoutWindow* window, const QString& id) {
  QWidget* widget = window->controlWidget(id.toStdString());
  if (auto* field = qobject_cast<QLineEdit*>(widget)) return field->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  // An unknown id or a control without text gives a marker string rather than an empty one, so a
  // failing comparison names the id.
  return QStringLiteral("<no text control %1>").arg(id);
}

void TypeOver(QLineEdit* field, const QString& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  // Ctrl+A selects all the old text, so the first typed character replaces it.
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) {
    QTest::keyClick(field, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(field, text);
  }
}

void ClickKey(const LayoutWindow* window, int k, Qt::MouseButton button) {
  auto* canvas = Find<KeyCanvas>(window, QStringLiteral("KeyCA(%1)").arg(k));
  // Below the name field, where the picture shows.
  QTest::mouseClick(canvas, button, Qt::NoModifier, QPoint(60, 35));
}

bool Activate(QWidget* window) {
  window->show();
  window->activateWindow();
  window->raise();
  return QTest::qWaitForWindowActive(window);
}

int VisibleWindows(const QString& name) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) ++count;
  }
  return count;
}

ModalAnswerer::ModalAnswerer() {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
  timer_.start();
}

void ModalAnswerer::poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr) return;
  texts.append(box->text());
  // A button whose text equals press beats Ok and the default button; if several match, the last
  // one wins. A box with none of these stays open, and each later tick records its text again.
  QAbstractButton* button = box->button(QMessageBox::Ok);
  if (button == nullptr) button = box->defaultButton();
  for (QAbstractButton* b : box->buttons()) {
    if (!press.isEmpty() && b->text() == press) button = b;
  }
  if (button != nullptr) button->click();
}

}  // namespace tavlin::app::test
