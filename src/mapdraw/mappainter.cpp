/*
 * Lays out and paints the A/D map: a header with a title, an optional subtitle and a legend, then
 * one row per bar with its name, its window as a rectangle scaled to the count range, any readings
 * and the window text, plus tick grid lines and the gaps between neighbouring windows. LayOutMap
 * computes a MapGeometry once; PaintMap, BarAt, MapImage, MapPng and MapSvg index its rows and
 * bars by bar number, so they need the geometry made for the same map. MapImage and MapPng paint
 * onto a white raster, while MapSvg paints through an SVG generator and then splices invisible,
 * data-carrying rectangles in before the closing tag. Every text from the map passes through
 * MapText before it is measured or drawn.
 */
#include "mapdraw/mappainter.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace tavlin::mapdraw {

namespace {

// Sizes in pixels: the margin around the drawing, row and bar heights, the height of the readings
// strip, and the pixel sizes of the title, body and small fonts.
constexpr double kMargin = 14;
constexpr double kRowHeight = 26;
constexpr double kBarHeight = 12;
constexpr double kReadingsHeight = 4;
// Keeps a window visible even when the scale makes it thinner than this.
constexpr double kMinBarWidth = 2;
// BarAt counts points within this distance of a bar's centre as on it, so very narrow bars can
// still be hit.
constexpr double kHitHalfWidth = 5;
constexpr int kTitlePixels = 15;
constexpr int kTextPixels = 12;
constexpr int kSmallPixels = 10;

QColor Colour(MapColour c) {
  return QColor(c.r, c.g, c.b);
}

// Pixel sizes, not point sizes, so the text's height does not depend on the device's resolution;
// the style hint lets a sans-serif face stand in where DejaVu Sans is missing.
QFont MapFont(int pixels, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The heights of the parts above the rows.
struct Header {
  double title = 0, subtitle = 0, legend = 0, ticks = 0;
  double total() const { return title + subtitle + legend + ticks; }
};

// Only the subtitle's height depends on the map, dropping to 0 without one; LayOutMap and PaintMap
// both call this, so they agree on where the rows start.
Header HeaderOf(const AdMap& map) {
  Header h;
  h.title = 24;
  h.subtitle = map.subtitle.empty() ? 0 : 18;
  h.legend = 24;
  h.ticks = 18;
  return h;
}

// Empty when nothing was misread; LayOutMap and PaintMap test misreads themselves before appending
// this.
QString MiscountText(const MapBar& bar) {
  return bar.misreads == 0 ? QString()
                           : QStringLiteral("%1 misread").arg(static_cast<qlonglong>(bar.misreads));
}

// Lays the entries side by side from `left`: a framed swatch for each bar kind, or a filled strip
// for readings, each followed by its text, with the next entry starting 22 pixels after the text's
// advance.
void DrawLegend(QPainter& p, double left, double y) {
  struct Entry {
    MapColour fill, ink;
    const char* text;
    bool line;
  };
  const Entry entries[] = {
      {kMapGoodFill, kMapGoodInk, "key", false},
      {kMapOverlapFill, kMapOverlapInk, "key whose window is not apart", false},
      {kMapIdleFill, kMapIdleInk, "no key pressed", false},
      {kMapReadingsInk, kMapReadingsInk, "readings of a verification", true},
  };
  p.setFont(MapFont(kSmallPixels));
  const QFontMetricsF metrics(p.font());
  double x = left;
  for (const Entry& e : entries) {
    const QRectF swatch(x, y + 6, 22, 10);
    if (e.line) {
      p.fillRect(QRectF(x, y + 9, 22, kReadingsHeight), Colour(e.ink));
    } else {
      p.setPen(QPen(Colour(e.ink), 1));
      p.setBrush(Colour(e.fill));
      p.drawRect(swatch);
    }
    p.setPen(Colour(kMapGapInk));
    const QString text = QString::fromLatin1(e.text);
    p.drawText(QPointF(x + 28, y + 15), text);
    x += 28 + metrics.horizontalAdvance(text) + 22;
  }
}

}  // namespace

// Control characters other than the line feed, DEL and the noncharacters U+FFFE and U+FFFF become
// U+FFFD, so no text draws as invisible or odd glyphs.
QString MapText(const std::string& text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (QChar& c : s) {
    if (c.unicode() < 0x20 && c != QLatin1Char('\n')) c = QChar(0xFFFD);
    if (c.unicode() == 0x7F || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) c = QChar(0xFFFD);
  }
  return s;
}

// fullScale is fullCount + 1, so count 0 lands on the plot's left edge and fullCount + 1 on its
// right; with fullCount 1023, count 512 lands half way. Counts outside are clamped, and a NaN
// fraction, which std::clamp passes through, lands on the left edge.
double MapGeometry::xOf(double count) const {
  const double fraction = std::clamp(count / fullScale, 0.0, 1.0);
  return plot.left() + (std::isnan(fraction) ? 0 : fraction) * plot.width();
}

MapGeometry LayOutMap(const AdMap& map, double width) {
  // Narrower widths are raised to 480 so the plot keeps room between the two text columns, each of
  // which takes at most a quarter of the width.
  width = std::max(width, 480.0);
  MapGeometry g;
  // One more than the highest count, so the window of the highest count, which ends at high + 1,
  // still ends inside the plot.
  g.fullScale = static_cast<double>(map.fullCount) + 1;

  // Measured with the font PaintMap draws names and window texts in, so the columns fit what is
  // drawn.
  const QFontMetricsF text(MapFont(kTextPixels));
  double labelWidth = 60, windowWidth = 60;
  for (const MapBar& bar : map.bars) {
    labelWidth = std::max(labelWidth, text.horizontalAdvance(MapText(bar.label)));
    QString right = MapText(bar.windowText);
    // The window column must also hold the misread note, which PaintMap draws two spaces after the
    // window text.
    if (bar.misreads != 0) right += QStringLiteral("  ") + MiscountText(bar);
    windowWidth = std::max(windowWidth, text.horizontalAdvance(right));
  }
  // Long names take at most a quarter of the width; the painter cuts them.
  labelWidth = std::min(std::ceil(labelWidth), width / 4);
  windowWidth = std::min(std::ceil(windowWidth), width / 4);

  const Header header = HeaderOf(map);
  const double top = kMargin + header.total();
  g.labelLeft = kMargin;
  const double plotLeft = kMargin + labelWidth + 12;
  g.windowTextLeft = width - kMargin - windowWidth;
  // 12-pixel gutters part the plot from both text columns: at width 480 with both columns 60 wide,
  // the plot runs from 86 to 394, and the window texts start at 406.
  const double plotRight = g.windowTextLeft - 12;
  const double rows = static_cast<double>(map.bars.size());
  g.plot = QRectF(plotLeft, top, plotRight - plotLeft, rows * kRowHeight);
  g.size = QSizeF(width, top + rows * kRowHeight + kMargin);

  for (std::size_t i = 0; i < map.bars.size(); ++i) {
    const MapBar& bar = map.bars[i];
    const double y = top + static_cast<double>(i) * kRowHeight;
    // Each row spans the full width, so BarAt finds the row from y alone.
    g.rows.emplace_back(0, y, width, kRowHeight);
    const double left = g.xOf(static_cast<double>(bar.window.low));
    // A window covers counts low through high, so its right edge is at high + 1: a window of the
    // single count 0 is one count wide.
    double right = g.xOf(static_cast<double>(bar.window.high) + 1);
    if (right - left < kMinBarWidth) right = left + kMinBarWidth;
    g.bars.emplace_back(left, y + (kRowHeight - kBarHeight) / 2, right - left, kBarHeight);
  }
  return g;
}

// save and restore hand the painter back as the caller had it; antialiasing stays off for crisp
// one-pixel lines but on for text.
void PaintMap(QPainter& p, const AdMap& map, const MapGeometry& g) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Fills the whole drawing white, so the SVG output gets a background as well as the raster.
  p.fillRect(QRectF(QPointF(0, 0), g.size), Qt::white);
  const Header header = HeaderOf(map);

  // Title, subtitle and legend.
  double y = kMargin;
  p.setPen(Qt::black);
  p.setFont(MapFont(kTitlePixels, true));
  p.drawText(QRectF(kMargin, y, g.size.width() - 2 * kMargin, header.title),
             Qt::AlignLeft | Qt::AlignTop, MapText(map.title));
  // y advances by the heights HeaderOf gave LayOutMap, so the header ends where the plot begins.
  y += header.title;
  if (!map.subtitle.empty()) {
    p.setFont(MapFont(kTextPixels));
    p.setPen(Colour(kMapReadingsInk));
    p.drawText(QRectF(kMargin, y, g.size.width() - 2 * kMargin, header.subtitle),
               Qt::AlignLeft | Qt::AlignTop, MapText(map.subtitle));
    y += header.subtitle;
  }
  DrawLegend(p, kMargin, y);
  y += header.legend;

  // Alternate lines shaded, then the ticks across them.
  for (std::size_t i = 1; i < g.rows.size(); i += 2) {
    // Shades every second row, from the second on, and only inside the plot.
    p.fillRect(QRectF(g.plot.left(), g.rows[i].top(), g.plot.width(), kRowHeight),
               QColor(246, 246, 246));
  }
  p.setFont(MapFont(kSmallPixels));
  const QFontMetricsF small(p.font());
  // Grid lines at every tick; labels where they do not run into one already written, the
  // full count's first, so that it always shows.
  std::vector<std::pair<double, double>> written;  // left and right of each label
  for (std::size_t n = 0; n < map.ticks.size(); ++n) {
    // (n + size - 1) % size rotates the order: with 5 ticks, n = 0 to 4 picks ticks 4, 0, 1, 2, 3.
    const MapTick& tick = map.ticks[(n + map.ticks.size() - 1) % map.ticks.size()];
    const bool last = tick.count == map.fullCount;
    // The full count's line sits on the plot's right edge, one count to the right of
    // xOf(fullCount), and its label ends there instead of being centred on it.
    const double x = last ? g.plot.right() : g.xOf(static_cast<double>(tick.count));
    p.setPen(QPen(QColor(215, 215, 215), 1));
    p.drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.bottom()));
    const QString label = MapText(tick.text);
    const double w = small.horizontalAdvance(label);
    // Other labels are centred on their line but never start left of the plot.
    const double left = last ? x - w : std::max(x - w / 2, g.plot.left());
    const bool clear = std::none_of(written.begin(), written.end(), [&](const auto& r) {
      // Two labels collide when they overlap or come within 6 pixels of each other.
      return left < r.second + 6 && left + w + 6 > r.first;
    });
    if (!clear) continue;
    written.emplace_back(left, left + w);
    p.setPen(Colour(kMapGapInk));
    p.drawText(QPointF(left, g.plot.top() - 5), label);
  }
  p.setPen(QPen(QColor(160, 160, 160), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(g.plot);

  // One line per bar: the name, the window, the readings and the counts.
  const QFont textFont = MapFont(kTextPixels);
  const QFontMetricsF text(textFont);
  p.setFont(textFont);
  for (std::size_t i = 0; i < map.bars.size(); ++i) {
    const MapBar& bar = map.bars[i];
    const QRectF& row = g.rows[i];
    const QRectF& rect = g.bars[i];
    // Places the text's ascent centred on the row's middle.
    const double baseline = row.center().y() + text.ascent() / 2 - 1;

    p.setPen(bar.kind == MapBarKind::Overlapping ? Colour(kMapOverlapInk) : QColor(Qt::black));
    // The width LayOutMap gave the names, recomputed from the plot's left and the same 12-pixel
    // gutter; longer names are cut with an ellipsis.
    const double labelWidth = g.plot.left() - 12 - g.labelLeft;
    p.drawText(QPointF(g.labelLeft, baseline),
               text.elidedText(MapText(bar.label), Qt::ElideRight, labelWidth));

    p.setPen(QPen(Colour(bar.ink), 1));
    p.setBrush(Colour(bar.fill));
    p.drawRect(rect);
    // The readings go over the window as a thin strip centred in the row, with the same right-edge
    // and minimum-width rules as the window.
    if (bar.readings) {
      const double left = g.xOf(static_cast<double>(bar.readings->low));
      double right = g.xOf(static_cast<double>(bar.readings->high) + 1);
      if (right - left < kMinBarWidth) right = left + kMinBarWidth;
      p.fillRect(
          QRectF(left, row.center().y() - kReadingsHeight / 2, right - left, kReadingsHeight),
          Colour(kMapReadingsInk));
    }

    p.setPen(Qt::black);
    const QString counts = MapText(bar.windowText);
    p.drawText(QPointF(g.windowTextLeft, baseline), counts);
    if (bar.misreads != 0) {
      p.setPen(Colour(kMapOverlapInk));
      // Starts after the window text and two spaces, the same room LayOutMap reserved for both.
      p.drawText(QPointF(g.windowTextLeft + text.horizontalAdvance(counts + QStringLiteral("  ")),
                         baseline),
                 MiscountText(bar));
    }
  }

  // The free counts between neighbouring windows, on the border between their lines: a
  // dimension line from the lower window's end to the upper window's start with the count.
  p.setFont(MapFont(kSmallPixels));
  for (const MapGap& gap : map.gaps) {
    const MapBar& lower = map.bars[gap.below];
    // gap.below and the index after it are used without a check, so gap.below must be less than
    // the bar count minus one.
    const MapBar& upper = map.bars[gap.below + 1];
    // The bottom of the lower bar's row is the top of the next row, so the line sits on their
    // border.
    const double border = g.rows[gap.below].bottom();
    double from = 0, to = 0;
    if (gap.overlap) {
      // The counts both windows share: lower 100 to 200 and upper 180 to 260 give a line from 180
      // to 201.
      from = g.xOf(static_cast<double>(upper.window.low));
      to = g.xOf(static_cast<double>(std::min(lower.window.high, upper.window.high)) + 1);
    } else {
      // The free counts between them: lower high 200 and upper low 230 give a line from 201 to
      // 230.
      from = g.xOf(static_cast<double>(lower.window.high) + 1);
      to = g.xOf(static_cast<double>(upper.window.low));
    }
    const QColor ink = gap.overlap ? Colour(kMapOverlapInk) : Colour(kMapGapInk);
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(from, border), QPointF(to, border));
    p.drawLine(QPointF(from, border - 3), QPointF(from, border + 3));
    p.drawLine(QPointF(to, border - 3), QPointF(to, border + 3));
    const QString label = MapText(gap.text);
    const double w = small.horizontalAdvance(label) + 6;
    const double h = small.height();
    // Centred on the line when it fits between the ends, else beside the line's right end
    // (or its left end, near the plot's right edge).
    double left = (from + to) / 2 - w / 2;
    // Too wide to fit between the ends with 4 pixels spare: the label goes right of the line if it
    // stays inside the plot, else left of it.
    if (w > to - from - 8) left = to + 5 + w <= g.plot.right() ? to + 5 : from - 5 - w;
    // The std::max keeps the upper bound from falling below the lower, which std::clamp requires,
    // when the label is wider than the plot.
    left = std::clamp(left, g.plot.left() + 1, std::max(g.plot.left() + 1, g.plot.right() - w - 1));
    const QRectF box(left, border - h / 2, w, h);
    // The white box hides the dimension line under the label.
    p.fillRect(box, Qt::white);
    p.drawText(box, Qt::AlignCenter, label);
  }
  p.restore();
}

// Finds the row whose span holds y, half-open so a point on a border belongs to the next row, then
// returns its index only when x is within the bar's half width (at least kHitHalfWidth) of its
// centre or over the name column; otherwise -1.
int BarAt(const MapGeometry& g, QPointF point) {
  for (std::size_t i = 0; i < g.rows.size(); ++i) {
    const QRectF& row = g.rows[i];
    if (point.y() < row.top() || point.y() >= row.bottom()) continue;
    const QRectF& bar = g.bars[i];
    const double half = std::max(bar.width() / 2, kHitHalfWidth);
    const bool onBar = std::abs(point.x() - bar.center().x()) <= half;
    const bool onName = point.x() >= g.labelLeft && point.x() < g.plot.left();
    return onBar || onName ? static_cast<int>(i) : -1;
  }
  return -1;
}

QImage MapImage(const AdMap& map, const MapGeometry& g) {
  // Rounded up so fractional geometry is not cut off at the right or bottom.
  QImage image(static_cast<int>(std::ceil(g.size.width())),
               static_cast<int>(std::ceil(g.size.height())), QImage::Format_RGB32);
  // RGB32 has no alpha, so the image is filled white before painting.
  image.fill(Qt::white);
  QPainter p(&image);
  PaintMap(p, map, g);
  p.end();
  return image;
}

QByteArray MapPng(const AdMap& map, const MapGeometry& g) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encodes into memory; an empty array means the encoding failed.
  MapImage(map, g).save(&buffer, "PNG");
  return bytes;
}

namespace {

// For attribute values, where the double quote must be escaped too.
QString Attribute(const QString& text) {
  return text.toHtmlEscaped();  // &, <, > and "
}

// Fixed notation with two decimals, so coordinates never come out in exponent form.
QString Number(double value) {
  return QString::number(value, 'f', 2);
}

const char* KindName(MapBarKind kind) {
  switch (kind) {
    case MapBarKind::Good:
      return "key";
    case MapBarKind::Overlapping:
      return "overlapping";
    case MapBarKind::Idle:
      return "idle";
  }
  // Reached only for a value outside the enum's named ones.
  return "key";
}

// The invisible rectangles over the bars, with the bars' data.
QString WindowElements(const AdMap& map, const MapGeometry& g) {
  // fill and stroke none keep the rects invisible, while pointer-events all on each still lets it
  // take the pointer and show its title.
  QString s = QStringLiteral("<g id=\"key-windows\" fill=\"none\" stroke=\"none\">\n");
  for (std::size_t i = 0; i < map.bars.size(); ++i) {
    const MapBar& bar = map.bars[i];
    const QRectF& r = g.bars[i];
    s += QStringLiteral("<rect class=\"key-window\" data-kind=\"%1\"")
             .arg(QLatin1String(KindName(bar.kind)));
    // Only bars with a position of 0 or more get a name, row and column.
    if (bar.position >= 0) {
      s += QStringLiteral(
               " data-name=\"%1\" data-row=\"%2\" data-column=\"%3\" data-position=\"%4\"")
               .arg(Attribute(MapText(bar.name)))
               .arg(bar.row)
               .arg(bar.column)
               .arg(bar.position);
    }
    s += QStringLiteral(" data-low=\"%1\" data-high=\"%2\"")
             .arg(static_cast<qlonglong>(bar.window.low))
             .arg(static_cast<qlonglong>(bar.window.high));
    if (bar.readings) {
      s += QStringLiteral(" data-reading-low=\"%1\" data-reading-high=\"%2\" data-misreads=\"%3\"")
               .arg(static_cast<qlonglong>(bar.readings->low))
               .arg(static_cast<qlonglong>(bar.readings->high))
               .arg(static_cast<qlonglong>(bar.misreads));
    }
    // The rect spans the bar's width but its whole row's height, so pointing anywhere in the row
    // above or below the bar shows the title.
    s += QStringLiteral(
             " x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" pointer-events=\"all\">"
             "<title>%5</title></rect>\n")
             .arg(Number(r.x()), Number(g.rows[i].y()), Number(r.width()),
                  Number(g.rows[i].height()), MapText(bar.hover).toHtmlEscaped());
  }
  s += QStringLiteral("</g>\n");
  return s;
}

}  // namespace

QByteArray MapSvg(const AdMap& map, const MapGeometry& g) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  const QSize size(static_cast<int>(std::ceil(g.size.width())),
                   static_cast<int>(std::ceil(g.size.height())));
  generator.setSize(size);
  // A view box equal to the size makes one SVG unit one pixel of the geometry.
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(MapText(map.title));
  generator.setDescription(map.subtitle.empty() ? QStringLiteral("A/D map of a keypad")
                                                : MapText(map.subtitle));
  QPainter p(&generator);
  PaintMap(p, map, g);
  p.end();
  buffer.close();

  // The bars' data goes in last, on top of the drawing, inside the root element.
  const qsizetype end = bytes.lastIndexOf("</svg>");
  if (end < 0) return bytes;
  // Inserted just before the closing tag, after every drawn element, so the rects lie on top and
  // receive the pointer.
  bytes.insert(end, WindowElements(map, g).toUtf8());
  return bytes;
}

}  // namespace tavlin::mapdraw
