/*
 * ChainTableWindow shows one row per chain tap, with the key, the editable resistor text, the
 * pull-down and the voltage window. It is rebuilt from a plain copy of the design whenever the
 * control model or the chain changes. Those changes are merged into one refresh by a zero-delay
 * timer. Edits in the resistor column go back through SetChainText, as one undo step when there is
 * a history. refreshing_ keeps the table's own writes from being taken as edits. ShowLadderFields
 * shows the matrix reference fields only when the keys are not wired as a chain.
 */
#include "app/chaintable.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "design/plaindesign.h"
#include "values/engnotation.h"

namespace tavlin::app {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

ChainTableWindow::ChainTableWindow(KbdCalcWI& design, DesignHistory* history, QWidget* parent)
    : QWidget(parent, Qt::Window), design_(design), history_(history) {
  setObjectName(QStringLiteral("ChainLadderWindow"));
  setWindowTitle(QStringLiteral("Chain Ladder"));
  auto* layout = new QVBoxLayout(this);
  note_ = new QLabel(
      QStringLiteral("Every key on its own tap of one chain: R0 pulls the A/D input up to the "
                     "reference, Ri runs from the tap of the key above to the key's own."),
      this);
  note_->setWordWrap(true);
  layout->addWidget(note_);
  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("ChainTable"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Resistor"),
                                     QStringLiteral("Pull-down"), QStringLiteral("Window")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(table_);
  resize(520, 560);

  connect(table_, &QTableWidget::itemChanged, this, &ChainTableWindow::edited);
  // Both subscriptions are removed in the destructor.
  subscription_ = design_.ui.subscribe([this](const Control&, ControlProperty) { schedule(); });
  chainWatch_ = design_.WatchChain([this] { schedule(); });
  refresh();
}

ChainTableWindow::~ChainTableWindow() {
  design_.ui.unsubscribe(subscription_);
  design_.UnwatchChain(chainWatch_);
}

void ChainTableWindow::schedule() {
  // Changes come in bursts (a search writes every text): one refresh once the event is done.
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    scheduled_ = false;
    refresh();
  });
}

void ChainTableWindow::refresh() {
  refreshing_ = true;
  // Each derived value feeds the next: the plain design, then its window model, then the chain's
  // pull-downs, windows and marks. The ladder order maps row i to the key position order.order[i].
  const DesignData plain = PlainDesignOf(design_);
  const WindowModel model = ModelOf(plain);
  const ChainWindows windows = ChainWindowsOf(model, plain.chain);
  const LadderOrder order = LadderOrderOf(plain.keys, Extent{8, 8});
  // The top has a row even without a key.
  const int rows = std::max(plain.chain.keys, 1);
  table_->setRowCount(rows);
  // The cell is reused when present, and its flags and text are set only when they differ.
  const auto cell = [this](int row, int column, const QString& text, bool editable) {
    QTableWidgetItem* item = table_->item(row, column);
    if (item == nullptr) {
      item = new QTableWidgetItem();
      table_->setItem(row, column, item);
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    if (item->flags() != flags) item->setFlags(flags);
    if (item->text() != text) item->setText(text);
    return item;
  };
  QStringList labels;
  for (int i = 0; i < rows; ++i) {
    labels << QStringLiteral("R%1").arg(i);
    // A row has a key only when i is below both the window count and the order count; otherwise
    // only its resistor text is shown and stays editable.
    const bool key = i < windows.keys && i < order.count;
    const int position = key ? order.order[static_cast<std::size_t>(i)] : -1;
    cell(i, KeyCell,
         key ? Q(design_.ui.at("KeyNameEF", position).text) +
                   QStringLiteral("  (%1,%2)").arg(KeyRow(position)).arg(KeyColumn(position))
             : QString(),
         false);
    cell(i, ResistorCell, Q(design_.chainTexts[static_cast<std::size_t>(i)]), true);
    if (!key) {
      cell(i, PullDownCell, QString(), false);
      cell(i, WindowCell, QString(), false);
      continue;
    }
    const double pullDown = windows.pullDown[static_cast<std::size_t>(i)];
    FormatTables tables;
    FillFormatTables(tables);
    const std::string ohms =
        pullDown >= kOpenChainOhms ? std::string("open") : Double2HumanValue(pullDown, 4, tables);
    cell(i, PullDownCell, Q(ohms), false);
    const KeyWindow w = windows.window[static_cast<std::size_t>(i)];
    const bool marked = windows.marked.test(static_cast<std::size_t>(i));
    QTableWidgetItem* item = cell(i, WindowCell,
                                  QStringLiteral("%1 .. %2%3")
                                      .arg(w.low)
                                      .arg(w.high)
                                      .arg(marked ? QStringLiteral("  overlaps") : QString()),
                                  false);
    // Setting the normal colour explicitly clears the red once an overlap goes away.
    item->setForeground(marked ? QColor(255, 0, 0) : palette().color(QPalette::Text));
  }
  table_->setVerticalHeaderLabels(labels);
  refreshing_ = false;
}

void ChainTableWindow::edited(QTableWidgetItem* item) {
  // Writes made by refresh and edits to other columns are ignored. Unchanged text returns early,
  // so it records no step.
  if (refreshing_ || item->column() != ResistorCell) return;
  const std::string text = item->text().toStdString();
  if (text == design_.chainTexts[static_cast<std::size_t>(item->row())]) return;
  if (history_ != nullptr) {
    // The change is one undo step; it ends when step goes out of scope.
    const DesignHistory::Action step(*history_);
    design_.SetChainText(item->row(), text);
  } else {
    design_.SetChainText(item->row(), text);
  }
}

void ShowLadderFields(QWidget* content, const KbdCalcWI& design) {
  if (content == nullptr) return;
  const bool matrix = !design.ChainLadder();
  for (QWidget* child : content->findChildren<QWidget*>()) {
    const QString name = child->objectName();
    // Fields whose names start with HiSideREF or LoSideREF belong to the matrix wiring, so they
    // are hidden while the keys are wired as a chain.
    if (name.startsWith(QLatin1String("HiSideREF")) ||
        name.startsWith(QLatin1String("LoSideREF"))) {
      child->setVisible(matrix);
    }
  }
}

}  // namespace tavlin::app
