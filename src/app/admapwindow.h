// The A/D map window (Design > Show A/D Map): the map of the design as its fields stand, redrawn
// after every change of the design window (so after every Check, Find and search), with hover
// texts over the bars and export to PNG and SVG.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "codegen/admap.h"
#include "design/kbdcalcwi.h"
#include "mapdraw/mappainter.h"

class QLabel;
class QScrollArea;

namespace tavlin::app {

using mapdraw::MapGeometry;

// The painted map; follows the width of its scroll area.
class MapView : public QWidget {
  Q_OBJECT

 public:
  explicit MapView(QWidget* parent = nullptr);
  void setMap(AdMap map);
  const AdMap& map() const { return map_; }
  const MapGeometry& geometry() const { return geometry_; }
  // The hover text at a point of the view; empty over no bar.
  QString hoverTextAt(QPoint point) const;
  void layOut(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  AdMap map_;
  MapGeometry geometry_;
};

class AdMapWindow : public QWidget {
  Q_OBJECT

 public:
  // `verificationOf` gives the last verification of a design when it is exactly this design
  // (nullptr otherwise).
  AdMapWindow(KbdCalcWI& design,
              std::function<const Verification*(const DesignData&)> verificationOf,
              QWidget* parent = nullptr);
  ~AdMapWindow() override;

  MapView* view() const { return view_; }
  // Reads the design afresh and redraws.
  void refresh();
  // Asks for a file and exports the map to it; returns whether a file was written.
  bool exportMap(bool svg);

  // When set, answers the save dialog instead of showing it (tests): a path, or nothing.
  std::function<std::optional<QString>(bool svg)> answerSaveDialog;
  // When set, shows export failures instead of a message box (tests).
  std::function<void(const QString&)> showMessage;

 private:
  void scheduleRefresh();

  KbdCalcWI& design_;
  std::function<const Verification*(const DesignData&)> verificationOf_;
  int subscription_ = 0;
  bool refreshPending_ = false;
  QScrollArea* scroll_ = nullptr;
  MapView* view_ = nullptr;
};

}  // namespace tavlin::app
