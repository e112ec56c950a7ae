#include "app/layoutwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

#include <string>

namespace tavlin::app {

namespace {

Qt::WindowFlags TitleBarFlags(const WindowLayout& layout) {
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (layout.closeBox) flags |= Qt::WindowCloseButtonHint;
  if (layout.minimiseBox) flags |= Qt::WindowMinimizeButtonHint;
  if (layout.maximiseBox) flags |= Qt::WindowMaximizeButtonHint;
  if (layout.fullScreenBox) flags |= Qt::WindowFullscreenButtonHint;
  return flags;
}

}  // namespace

LayoutWindow::LayoutWindow(const WindowLayout& layout, ControlModel& model,
                           std::shared_ptr<void> owner)
    : QMainWindow(nullptr, TitleBarFlags(layout)),
      owner_(std::move(owner)),
      layout_(layout),
      model_(model) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromStdString(layout.className));
  setWindowTitle(QString::fromStdString(layout.title));

  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("content"));
  setCentralWidget(content_);
  if (layout.resizable) {
    content_->setMinimumSize(0, 0);
    resize(layout.width, layout.height);
  } else {
    // The content area is the table's size; the window around it (with a menu bar, if any)
    // follows and cannot be resized.
    content_->setFixedSize(layout.width, layout.height);
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
  }

  const std::vector<BuiltControl> built = BuildWidgets(layout, model, content_);
  binding_ = std::make_unique<ModelBinding>(model, built);
}

LayoutWindow::~LayoutWindow() {
  // The binding goes first, while the widgets and the model still exist.
  binding_.reset();
}

QWidget* LayoutWindow::controlWidget(std::string_view id) const {
  return content_->findChild<QWidget*>(
      QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())));
}

void LayoutWindow::keyPressEvent(QKeyEvent* event) {
  // Return and Enter, when no control used them, press the window's default button; Escape
  // presses its cancel button.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool escape = event->key() == Qt::Key_Escape;
  if (enter || escape) {
    for (const Control& c : layout_.controls) {
      if (!(enter ? c.isDefault : c.isCancel)) continue;
      if (auto* button = qobject_cast<QPushButton*>(controlWidget(c.id()))) {
        if (button->isEnabled()) button->click();
        event->accept();
        return;
      }
    }
  }
  QMainWindow::keyPressEvent(event);
}

void LayoutWindow::closeEvent(QCloseEvent* event) {
  if (canClose && !canClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  if (event->isAccepted() && onClosed) onClosed();
}

}  // namespace tavlin::app
