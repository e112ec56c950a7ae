/*
 * MapView holds an AdMap with its laid-out geometry, lays it out again whenever the map or the
 * width changes, paints it, and answers tooltip events with the hover text of the bar under the
 * pointer. AdMapWindow puts a MapView in a scroll area under two export buttons and subscribes to
 * every control change of the design window. It gathers a burst of changes into one refresh on a
 * zero-delay timer. refresh reads the design model, asks the session for a map with the current
 * verification and hands it to the view; exportMap writes the map the view holds.
 */
#include "app/admapwindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "mapdraw/mapfile.h"

namespace tavlin::app {

using mapdraw::BarAt;
using mapdraw::LayOutMap;
using mapdraw::MapText;
using mapdraw::PaintMap;
using mapdraw::WriteMapImage;

MapView::MapView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MapView"));
  setMouseTracking(true);
  // paintEvent fills the whole rect white before painting, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapView::setMap(AdMap map) {
  map_ = std::move(map);
  // Lays out at the current width so the geometry matches the new map before the next paint.
  layOut(width());
}

void MapView::layOut(int width) {
  geometry_ = LayOutMap(map_, width);
  // The height comes from the geometry, rounded up, so the scroll area scrolls vertically while
  // the width follows the viewport.
  setFixedHeight(static_cast<int>(std::ceil(geometry_.size.height())));
  setMinimumWidth(480);
  update();
}

QString MapView::hoverTextAt(QPoint point) const {
  const int bar = BarAt(geometry_, point);
  // A negative bar means no bar; the size check also keeps a geometry that is out of step with the
  // map from indexing past the bars.
  if (bar < 0 || static_cast<std::size_t>(bar) >= map_.bars.size()) return {};
  return MapText(map_.bars[static_cast<std::size_t>(bar)].hover);
}

void MapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a change of width lays out again, so the resize caused by setFixedHeight in layOut does
  // not start another layout.
  if (geometry_.size.width() != width()) layOut(width());
}

void MapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  PaintMap(p, map_, geometry_);
}

bool MapView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = hoverTextAt(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    // Returning true either way keeps QWidget's own tooltip handling out; an empty text hides any
    // tip already shown.
    return true;
  }
  return QWidget::event(event);
}

AdMapWindow::AdMapWindow(KbdCalcWI& design, std::function<const Verification*()> verification,
                         std::function<bool()> anyVerification, QWidget* parent)
    : QWidget(parent, Qt::Window),
      design_(design),
      verification_(std::move(verification)),
      anyVerification_(std::move(anyVerification)) {
  setObjectName(QStringLiteral("ADMapWindow"));
  setWindowTitle(QStringLiteral("A/D Map"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* pngButton = new QPushButton(QStringLiteral("Export PNG..."), this);
  pngButton->setObjectName(QStringLiteral("ExportPngPB"));
  auto* svgButton = new QPushButton(QStringLiteral("Export SVG..."), this);
  svgButton->setObjectName(QStringLiteral("ExportSvgPB"));
  connect(pngButton, &QPushButton::clicked, this, [this] { exportMap(false); });
  connect(svgButton, &QPushButton::clicked, this, [this] { exportMap(true); });

  // Created without a parent; setWidget gives the scroll area ownership.
  view_ = new MapView();
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(view_);
  // The view takes the viewport's width; its height follows from the number of bars.
  scroll_->setWidgetResizable(true);
  scroll_->setBackgroundRole(QPalette::Base);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(pngButton);
  buttons->addWidget(svgButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(scroll_, 1);
  resize(1000, 560);

  // Any change of the design window's controls may change the map: the fields, the keys and
  // their marks, the results line. Changes come in bursts (a search writes the resistor fields
  // hundreds of times), so they are gathered into one redraw once the event is handled.
  subscription_ =
      design_.ui.subscribe([this](const Control&, ControlProperty) { scheduleRefresh(); });
  // Draws the map once so the window opens with one.
  refresh();
}

AdMapWindow::~AdMapWindow() {
  // Without this the design window's controls would call into a destroyed window.
  design_.ui.unsubscribe(subscription_);
}

void AdMapWindow::scheduleRefresh() {
  // One timer per burst: the flag is cleared before refresh runs, so changes made after that
  // schedule a new one.
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refresh();
  });
}

void AdMapWindow::refresh() {
  const Verification* verification = verification_ ? verification_() : nullptr;
  AdMap map = design_.session.map(design_.ReadDesignModel(), verification);
  // With no verification for this design but some earlier one, the map's subtitle says its
  // readings are from an earlier run.
  if (verification == nullptr && anyVerification_ && anyVerification_()) {
    map.subtitle = kEarlierReadingsSubtitle;
  }
  view_->setMap(std::move(map));
}

bool AdMapWindow::exportMap(bool svg) {
  std::optional<QString> path;
  if (answerSaveDialog) {
    path = answerSaveDialog(svg);
  } else {
    const QString chosen = QFileDialog::getSaveFileName(
        this,
        svg ? QStringLiteral("Export the A/D map as SVG")
            : QStringLiteral("Export the A/D map as PNG"),
        svg ? QStringLiteral("admap.svg") : QStringLiteral("admap.png"),
        svg ? QStringLiteral("SVG files (*.svg)") : QStringLiteral("PNG images (*.png)"));
    if (!chosen.isEmpty()) path = chosen;
  }
  if (!path) return false;
  QString file = *path;
  const QString extension = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
  // Adds the extension unless the name already ends with it in any case: "map" becomes "map.png",
  // "MAP.PNG" stays.
  if (!file.endsWith(extension, Qt::CaseInsensitive)) file += extension;
  std::string error;
  // Writes the map the view last received, which can trail a refresh that is still pending.
  if (WriteMapImage(view_->map(), file.toStdString(), error)) return true;
  const QString message = QStringLiteral("The map could not be written to %1: %2")
                              .arg(file, QString::fromStdString(error));
  if (showMessage) {
    showMessage(message);
  } else {
    QMessageBox::warning(this, QStringLiteral("A/D Map"), message);
  }
  return false;
}

}  // namespace tavlin::app
