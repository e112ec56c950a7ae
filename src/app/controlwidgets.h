// The two widget kinds that Qt has no ready-made class for: the key canvas and the line of the
// ladder drawing.
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include "design/control.h"

namespace tavlin::app {

// A canvas showing one of the key pictures as its backdrop. It takes no keyboard focus and
// reports every mouse press, telling whether it is a contextual click.
class KeyCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit KeyCanvas(QWidget* parent = nullptr);

  Picture picture() const { return picture_; }
  void setPicture(Picture picture);
  // The pixmap shown: the shared one of PicturePixmap.
  const QPixmap* pixmap() const { return pixmap_; }

  // The right button, or Control-click with the left button on macOS.
  static bool isContextualClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

 signals:
  void pressed(int x, int y, bool contextual);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Picture picture_ = Picture::None;
  const QPixmap* pixmap_ = nullptr;
};

// A straight line from one point to another, drawn inside its bounding box; it has no
// behaviour and lets mouse presses through.
class LineWidget : public QWidget {
  Q_OBJECT

 public:
  // from and to are in the widget's own coordinates.
  LineWidget(QPoint from, QPoint to, int width, QColor color, QWidget* parent = nullptr);

  QPoint from() const { return from_; }
  QPoint to() const { return to_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPoint from_, to_;
  int width_;
  QColor color_;
};

}  // namespace tavlin::app
