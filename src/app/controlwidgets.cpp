/*
 * Draws and reports input for two hand-painted widgets. KeyCanvas paints the shared pixmap of its
 * picture and turns each mouse press into a pressed signal carrying the press point and a
 * contextual flag. LineWidget paints one wide line and lets every mouse press pass through to the
 * widgets beneath it.
 */
#include "app/controlwidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "app/pictures.h"

namespace tavlin::app {

KeyCanvas::KeyCanvas(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // The paint event covers the whole widget, so Qt skips erasing the background first; this is why
  // the no-pixmap case below must fill the area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void KeyCanvas::setPicture(Picture picture) {
  // picture_ starts as None with no pixmap, so the null check makes even a first setPicture(None)
  // fetch a pixmap, while a repeated picture causes no lookup and no repaint.
  if (picture == picture_ && pixmap_ != nullptr) return;
  picture_ = picture;
  pixmap_ = &PicturePixmap(picture);
  update();
}

bool KeyCanvas::isContextualClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (button == Qt::RightButton) return true;
#ifdef Q_OS_MACOS
  // Qt reports the Control key as Meta on macOS.
  if (button == Qt::LeftButton && modifiers.testFlag(Qt::MetaModifier)) return true;
#else
  Q_UNUSED(modifiers);
#endif
  return false;
}

void KeyCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (pixmap_ != nullptr && !pixmap_->isNull()) {
    painter.drawPixmap(0, 0, *pixmap_);
  } else {
    // With no usable pixmap, the window colour stands in, because the opaque-paint attribute means
    // nothing else clears old content.
    painter.fillRect(rect(), palette().window());
  }
}

void KeyCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit pressed(at.x(), at.y(), isContextualClick(event->button(), event->modifiers()));
  event->accept();
}

LineWidget::LineWidget(QPoint from, QPoint to, int width, QColor color, QWidget* parent)
    : QWidget(parent), from_(from), to_(to), width_(width), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void LineWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A square cap covers both end points, so touching lines join without a gap.
  QPen pen(color_, width_, Qt::SolidLine, Qt::SquareCap);
  painter.setPen(pen);
  painter.drawLine(from_, to_);
}

}  // namespace tavlin::app
