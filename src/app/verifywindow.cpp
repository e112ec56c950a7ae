/*
 * Runs a verification of the design on a worker thread and shows the outcome in a summary line and
 * a per-key table. start copies the design, its result basis and the chosen builds and seed into a
 * Run that the window and the thread share. The thread reports progress and reads the cancel flag
 * through the verify callback. A 50 ms timer polls the Run and calls finish once the thread has
 * set finished. finish joins the thread, keeps the result and basis, and hands them to the
 * callback. A subscription to the design window marks the shown result as describing an earlier
 * design.
 */
#include "app/verifywindow.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

#include "codegen/admap.h"
#include "mapdraw/mappainter.h"

namespace tavlin::app {

using mapdraw::MapText;

namespace {

// The bar counts in thousandths of the requested builds: 37,000 done of 100,000 shows as 370.
constexpr int kProgressSteps = 1000;

// Items are selectable but not editable, and numbers are right-aligned; the table takes each item
// over through setItem.
QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QString Count(std::int64_t value) {
  return QString::number(static_cast<qlonglong>(value));
}

}  // namespace

VerifyWindow::VerifyWindow(KbdCalcWI& design,
                           std::function<void(const ResultBasis&, const Verification&)> verified,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), design_(design), verified_(std::move(verified)) {
  setObjectName(QStringLiteral("VerifyWindow"));
  setWindowTitle(QStringLiteral("Verify Design"));
  // Closing deletes the window, so the destructor's cancel and join always run.
  setAttribute(Qt::WA_DeleteOnClose);

  builds_ = new QSpinBox(this);
  builds_->setObjectName(QStringLiteral("BuildsSB"));
  builds_->setRange(1, std::numeric_limits<int>::max());
  builds_->setSingleStep(10000);
  builds_->setValue(static_cast<int>(kDefaultBuilds));
  seed_ = new QLineEdit(QStringLiteral("1"), this);
  seed_->setObjectName(QStringLiteral("SeedEF"));
  // At most 19 digits always fit an unsigned 64-bit seed. The field can still be left empty, and
  // start then falls back to seed 1.
  seed_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,19}")), seed_));
  startButton_ = new QPushButton(QStringLiteral("Verify"), this);
  startButton_->setObjectName(QStringLiteral("VerifyPB"));
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("CancelPB"));
  // Cancel only becomes enabled while a run is in progress.
  cancelButton_->setEnabled(false);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("VerifyProgress"));
  progress_->setRange(0, kProgressSteps);
  progress_->setValue(0);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("SummaryST"));
  summary_->setWordWrap(true);
  banner_ = new QLabel(QString::fromUtf8(kEarlierDesignBanner), this);
  banner_->setObjectName(QStringLiteral("StaleBanner"));
  banner_->setWordWrap(true);
  banner_->setStyleSheet(
      QStringLiteral("QLabel { background: #fff1b8; color: #4a3b00; padding: 4px; }"));
  banner_->setVisible(false);
  // Nine value columns and an unlabelled notes column, which the stretch fills.
  table_ = new QTableWidget(0, 10, this);
  table_->setObjectName(QStringLiteral("ReadingsTable"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Row"), QStringLiteral("Col"),
                                     QStringLiteral("Key"), QStringLiteral("A/D low"),
                                     QStringLiteral("A/D high"), QStringLiteral("Read low"),
                                     QStringLiteral("Read high"), QStringLiteral("Misreads"),
                                     QStringLiteral("Per million"), QStringLiteral("")});
  table_->verticalHeader()->setVisible(false);
  // The columns fit their contents and the notes take the rest, so the table always fills its
  // width, also after a shorter result replaced a longer one.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* form = new QFormLayout();
  form->addRow(QStringLiteral("Simulated builds:"), builds_);
  form->addRow(QStringLiteral("Seed:"), seed_);
  auto* row = new QHBoxLayout();
  row->addWidget(startButton_);
  row->addWidget(progress_, 1);
  row->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(row);
  layout->addWidget(summary_);
  layout->addWidget(banner_);
  layout->addWidget(table_, 1);
  resize(820, 520);

  timer_ = new QTimer(this);
  timer_->setInterval(50);
  connect(timer_, &QTimer::timeout, this, &VerifyWindow::poll);
  connect(startButton_, &QPushButton::clicked, this, &VerifyWindow::start);
  connect(cancelButton_, &QPushButton::clicked, this, &VerifyWindow::cancel);
  // Any change of the design window may leave the result describing an earlier design.
  subscription_ =
      design_.ui.subscribe([this](const Control&, ControlProperty) { scheduleCurrency(); });
}

VerifyWindow::~VerifyWindow() {
  // Unsubscribing first keeps a late change from calling back into a window that is being
  // destroyed.
  design_.ui.unsubscribe(subscription_);
  // Setting cancel makes the progress callback return false, so the join below waits only for the
  // chunks in progress; destroying a joinable std::thread would terminate the program.
  if (run_) run_->cancel.store(true);
  if (worker_.joinable()) worker_.join();
}

void VerifyWindow::start() {
  // running() stays true from here until finish joins the thread, including after Cancel.
  if (running()) return;
  // The worker reads a copy of the design; the window goes on answering the user meanwhile.
  auto run = std::make_shared<Run>();
  run->design = design_.ReadDesignModel();
  run->basis = design_.ReadResultBasis();
  run->options.builds = builds_->value();
  bool ok = false;
  // An empty field makes the conversion fail; the seed then becomes 1 and the field shows it.
  run->options.seed = seed_->text().toULongLong(&ok);
  if (!ok) {
    run->options.seed = 1;
    seed_->setText(QStringLiteral("1"));
  }
  run_ = run;
  // The thread holds its own shared_ptr, so the Run outlives whichever of window and thread ends
  // first.
  worker_ = std::thread([run] {
    run->result =
        DesignSession{}.verify(run->design, run->options, [&run](std::int64_t done, std::int64_t) {
          run->done.store(done);
          return !run->cancel.load();
        });
    // This is set only after result is written, and the atomics are sequentially consistent, so a
    // poll that sees finished also sees the result.
    run->finished.store(true);
  });
  startButton_->setEnabled(false);
  cancelButton_->setEnabled(true);
  progress_->setValue(0);
  summary_->setText(QStringLiteral("Simulating %1 builds...").arg(Count(run->options.builds)));
  timer_->start();
}

void VerifyWindow::cancel() {
  // Only sets the flag; the run still ends through poll and finish, and Verify stays disabled
  // until then.
  if (run_) run_->cancel.store(true);
  cancelButton_->setEnabled(false);
}

void VerifyWindow::poll() {
  if (!run_) return;
  // The max with 1 avoids a division by zero.
  const double total = static_cast<double>(std::max<std::int64_t>(run_->options.builds, 1));
  progress_->setValue(
      static_cast<int>(static_cast<double>(run_->done.load()) / total * kProgressSteps));
  if (run_->finished.load()) finish();
}

void VerifyWindow::finish() {
  timer_->stop();
  // The worker's last step is setting finished, so this join returns at once.
  worker_.join();
  result_ = run_->result;
  resultBasis_ = run_->basis;
  // Moving run_ out stops further polls from acting. The local copy keeps the basis alive for the
  // callback below.
  const std::shared_ptr<Run> run = std::move(run_);
  startButton_->setEnabled(true);
  cancelButton_->setEnabled(false);
  // A cancelled run shows how far it came.
  const Verification& v = *result_;
  const double total = static_cast<double>(std::max<std::int64_t>(v.requested, 1));
  // Cancelled after 25,000 of 100,000 builds, the bar stays at 250 instead of jumping to full.
  progress_->setValue(v.cancelled
                          ? static_cast<int>(static_cast<double>(v.builds) / total * kProgressSteps)
                          : kProgressSteps);
  showResult();
  if (verified_) verified_(run->basis, *result_);
}

bool VerifyWindow::resultCurrent() const {
  // Compares the basis captured when the shown run started with the design's current basis.
  return !resultBasis_ || *resultBasis_ == design_.ReadResultBasis();
}

void VerifyWindow::scheduleCurrency() {
  // Several changes in one pass of the event loop queue a single check. The context object drops
  // that check if the window is gone.
  if (currencyPending_) return;
  currencyPending_ = true;
  QTimer::singleShot(0, this, [this] {
    currencyPending_ = false;
    showCurrency();
  });
}

void VerifyWindow::showCurrency() {
  const bool current = resultCurrent();
  banner_->setVisible(!current);
  QFont font = table_->font();
  // The whole table turns italic while its readings are stale.
  font.setItalic(!current);
  table_->setFont(font);
}

void VerifyWindow::showResult() {
  const Verification& v = *result_;
  QString text = v.cancelled
                     ? QStringLiteral("Cancelled after %1 of %2 builds (seed %3). ")
                           .arg(Count(v.builds), Count(v.requested),
                                QString::number(static_cast<qulonglong>(v.seed)))
                     : QStringLiteral("%1 simulated builds (seed %2). ")
                           .arg(Count(v.builds), QString::number(static_cast<qulonglong>(v.seed)));
  const std::int64_t misreads = v.misreads();
  // With no misreads, the summary names no worst key and no idle misreads.
  if (misreads == 0) {
    text += QStringLiteral("Nothing was misread.");
  } else {
    text += QStringLiteral("%1 readings were misread.").arg(Count(misreads));
    // worstKey can be empty, and the worst-key sentence is then left out.
    if (const std::optional<std::size_t> worst = v.worstKey()) {
      const KeyReadings& key = v.keys[*worst];
      text +=
          QStringLiteral(" Worst key: %1 (row %2, column %3), %4 per million.")
              .arg(MapText(key.name))
              .arg(KeyRow(key.position))
              .arg(KeyColumn(key.position))
              .arg(QString::fromStdString(PerMillionText(PerMillion(key.misreads(), v.builds))));
    }
    if (v.idle.misreads() > 0) {
      text += QStringLiteral(" An idle keypad was read as a key %1 times.")
                  .arg(Count(v.idle.misreads()));
    }
  }
  summary_->setText(text);

  // One row per key, then one last row for the idle keypad.
  table_->setRowCount(static_cast<int>(v.keys.size()) + 1);
  const auto fill = [&](int row, const KeyReadings& r, bool idle) {
    // When lowest exceeds highest there is no range to show, and both read columns show "-".
    const bool read = r.lowest <= r.highest;
    table_->setItem(row, 0, Cell(idle ? QString() : QString::number(KeyRow(r.position)), true));
    table_->setItem(row, 1, Cell(idle ? QString() : QString::number(KeyColumn(r.position)), true));
    table_->setItem(row, 2, Cell(idle ? QStringLiteral("no key pressed") : MapText(r.name), false));
    table_->setItem(row, 3, Cell(Count(r.window.low), true));
    table_->setItem(row, 4, Cell(Count(r.window.high), true));
    table_->setItem(row, 5, Cell(read ? Count(r.lowest) : QStringLiteral("-"), true));
    table_->setItem(row, 6, Cell(read ? Count(r.highest) : QStringLiteral("-"), true));
    table_->setItem(row, 7, Cell(Count(r.misreads()), true));
    table_->setItem(
        row, 8,
        Cell(QString::fromStdString(PerMillionText(PerMillion(r.misreads(), v.builds))), true));
    table_->setItem(
        row, 9,
        Cell(idle || r.decoded ? QString() : QStringLiteral("overlaps: not in the decoder"),
             false));
  };
  for (std::size_t i = 0; i < v.keys.size(); ++i) fill(static_cast<int>(i), v.keys[i], false);
  fill(static_cast<int>(v.keys.size()), v.idle, true);
  // Run after every fill, so a new result gets the banner and italics that match the current
  // design.
  showCurrency();
}

}  // namespace tavlin::app
