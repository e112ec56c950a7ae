/*
 * Shows the design's pair table in a read-only six-column QTableWidget below a summary label.
 * refresh builds a DesignData with PlainDesignOf and runs PairTableOf over MatrixPairsOf. It keeps
 * the result in table_ for table() and rewrites every row, tinting rows that are Ghost or
 * canGhost. Every change the design's ui model reports goes through scheduleRefresh, which gathers
 * a burst into a single refresh on the next event-loop turn. The destructor removes the
 * subscription so no callback reaches a deleted window.
 */
#include "app/pairswindow.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/pairs.h"
#include "design/plaindesign.h"

namespace tavlin::app {

namespace {

// Leaving out ItemIsEditable keeps cells read-only even apart from the view's NoEditTriggers;
// numeric columns are right-aligned.
QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

PairsWindow::PairsWindow(KbdCalcWI& design, QWidget* parent)
    : QWidget(parent, Qt::Window), design_(design) {
  setObjectName(QStringLiteral("PairsWindow"));
  setWindowTitle(QStringLiteral("Two Keys at Once"));
  setAttribute(Qt::WA_DeleteOnClose);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("PairsSummaryST"));
  summary_->setWordWrap(true);
  view_ = new QTableWidget(0, 6, this);
  view_->setObjectName(QStringLiteral("PairsTable"));
  view_->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("With key"),
                                    QStringLiteral("Voltage"), QStringLiteral("A/D low"),
                                    QStringLiteral("A/D high"), QStringLiteral("Reads as")});
  view_->verticalHeader()->setVisible(false);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(view_, 1);
  resize(820, 520);

  // Any change of the design window may change the pairs; a burst of changes (a search writes
  // the resistor fields many times) is gathered into one analysis once the event is handled.
  subscription_ =
      design_.ui.subscribe([this](const Control&, ControlProperty) { scheduleRefresh(); });
  // The first analysis runs at once, so the window is filled before any change arrives.
  refresh();
}

PairsWindow::~PairsWindow() {
  design_.ui.unsubscribe(subscription_);
}

void PairsWindow::scheduleRefresh() {
  // While a refresh is queued, further changes add nothing. For example, forty field writes in one
  // search lead to one refresh.
  if (refreshPending_) return;
  refreshPending_ = true;
  // The window is the timer's context, so the queued refresh is dropped if the window is deleted
  // first. The flag is cleared before refresh, so a change made during it queues another.
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refresh();
  });
}

void PairsWindow::refresh() {
  const DesignData design = PlainDesignOf(design_);
  table_ = PairTableOf(design, MatrixPairsOf(design));
  summary_->setText(QString::fromStdString(table_.summary));
  // setRowCount drops rows left over from a longer earlier table; setItem then replaces each
  // remaining cell's item.
  view_->setRowCount(static_cast<int>(table_.rows.size()));
  // A pair that reads as a key nobody pressed stands out; one that may, less so.
  const QBrush ghost(QColor(255, 205, 205));
  const QBrush mayGhost(QColor(255, 241, 184));
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const PairRow& r = table_.rows[i];
    const int row = static_cast<int>(i);
    view_->setItem(row, 0, Cell(QString::fromStdString(r.first), false));
    view_->setItem(row, 1, Cell(QString::fromStdString(r.second), false));
    view_->setItem(row, 2, Cell(QString::fromStdString(r.volts), true));
    view_->setItem(row, 3, Cell(QString::number(static_cast<qlonglong>(r.low)), true));
    view_->setItem(row, 4, Cell(QString::number(static_cast<qlonglong>(r.high)), true));
    view_->setItem(row, 5, Cell(QString::fromStdString(r.reads), false));
    // A Ghost outcome takes the stronger tint even when canGhost is also set; other rows keep the
    // default background.
    if (r.outcome == PairOutcome::Ghost || r.canGhost) {
      for (int c = 0; c < 6; ++c) {
        view_->item(row, c)->setBackground(r.outcome == PairOutcome::Ghost ? ghost : mayGhost);
      }
    }
  }
}

}  // namespace tavlin::app
