// The A/D map drawn with Qt: one layout and one painter routine for the screen, PNG images and
// SVG files, so that all three show the same picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <string>
#include <vector>

#include "codegen/admap.h"

class QPainter;

namespace tavlin::mapdraw {

// Where everything goes, in pixels (SVG user units) from the top-left corner.
struct MapGeometry {
  QSizeF size;
  QRectF plot;                // the converter's range: count 0 at the left, full count + 1 right
  double fullScale = 1;       // full count + 1
  double labelLeft = 0;       // the key names
  double windowTextLeft = 0;  // the windows' counts, right of the plot
  std::vector<QRectF> rows;   // one line per bar, across the whole width
  std::vector<QRectF> bars;   // the window of each bar
  // The x of a count, clamped into the plot.
  double xOf(double count) const;
};

// Lays the map out for a width (at least 480); the height follows from the number of bars.
MapGeometry LayOutMap(const AdMap& map, double width = 960);

// Paints the map; the painter's device must be at least geometry.size.
void PaintMap(QPainter& painter, const AdMap& map, const MapGeometry& geometry);

// The bar whose line the point is on, over its window (a narrow window counts 5 pixels either
// side of its middle) or its name; -1 elsewhere.
int BarAt(const MapGeometry& geometry, QPointF point);

// A text of the core as Qt shows it: UTF-8 decoded (invalid bytes replaced), control characters
// replaced, so that no text can break an SVG file.
QString MapText(const std::string& text);

// The map as a PNG image and as an SVG document. The SVG carries, over the painted bars, one
// invisible rectangle per bar (class "key-window") with its data as attributes (data-kind,
// data-name, data-row, data-column, data-position, data-low, data-high, data-reading-low,
// data-reading-high) and its hover text as <title>, which SVG viewers show as a tooltip.
QImage MapImage(const AdMap& map, const MapGeometry& geometry);
QByteArray MapPng(const AdMap& map, const MapGeometry& geometry);
QByteArray MapSvg(const AdMap& map, const MapGeometry& geometry);

}  // namespace tavlin::mapdraw
