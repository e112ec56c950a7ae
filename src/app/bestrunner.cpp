/*
 * BestRunner drives a BestJob from the GUI thread. start creates the job, and a 30 ms timer calls
 * poll, which updates the text when the job turns to advising and calls finish once the job is
 * done. finish delivers the result inside one history Action joined to joinStep_, then either
 * reports a dropped result or hides the dialog, and calls onFinished. If the result was shown, it
 * asks the design for advice. Applying a suggestion is its own Action, and it starts a new run
 * that joins that step. The dialog is made on first use and reused afterwards.
 */
#include "app/bestrunner.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <utility>

namespace tavlin::app {

namespace {

const QString kSearching = QStringLiteral("Finding the best resistor values...");
const QString kAdvising =
    QStringLiteral("Not every key can be told apart: looking for changes that would help...");
const QString kStopping = QStringLiteral("Stopping...");
const QString kDropped = QStringLiteral(
    "The design changed while Find Best Values ran, so its result was dropped. Choose Find Best "
    "Values again for the design as it is now.");

}  // namespace

BestRunner::BestRunner(KbdCalcWI& design, DesignHistory& history, QObject* parent)
    : QObject(parent), design_(design), history_(history) {
  timer_ = new QTimer(this);
  // The job is polled every 30 ms rather than signalling across threads.
  timer_->setInterval(30);
  connect(timer_, &QTimer::timeout, this, &BestRunner::poll);
}

BestRunner::~BestRunner() {
  // The worker is stopped and joined before the design it was started on goes.
  job_.reset();
  if (window_ != nullptr) window_->unsetCursor();
  delete dialog_.data();
}

void BestRunner::setWindow(QWidget* window) {
  window_ = window;
}

void BestRunner::makeDialog() {
  // Later calls reuse the same dialog.
  if (dialog_ != nullptr) return;
  dialog_ = new QDialog(window_, Qt::Dialog);
  dialog_->setObjectName(QStringLiteral("BestProgressDialog"));
  dialog_->setWindowTitle(QStringLiteral("Find Best Values"));
  // Not modal, and the design window keeps the keyboard: it goes on working while the search
  // runs.
  dialog_->setWindowModality(Qt::NonModal);
  dialog_->setAttribute(Qt::WA_ShowWithoutActivating);
  text_ = new QLabel(dialog_);
  text_->setObjectName(QStringLiteral("BestProgressText"));
  text_->setWordWrap(true);
  text_->setMinimumWidth(360);
  auto* bar = new QProgressBar(dialog_);
  bar->setObjectName(QStringLiteral("BestProgressBar"));
  bar->setRange(0, 0);  // busy: the search cannot tell how far it is
  button_ = new QPushButton(QStringLiteral("Cancel"), dialog_);
  button_->setObjectName(QStringLiteral("CancelBestPB"));
  auto* row = new QHBoxLayout();
  row->addWidget(bar, 1);
  row->addWidget(button_);
  auto* layout = new QVBoxLayout(dialog_);
  layout->addWidget(text_);
  layout->addLayout(row);
  connect(button_, &QPushButton::clicked, this, &BestRunner::buttonPressed);
  // Closing the dialog while the search runs stops it.
  connect(dialog_, &QDialog::rejected, this, [this] {
    if (running()) cancel();
  });
}

void BestRunner::start(std::uint64_t joinStep) {
  makeDialog();
  // A second request during a run only brings the dialog back; it never starts a second job.
  if (running()) {
    dialog_->show();
    dialog_->raise();
    return;
  }
  job_ = BestJob::Start(design_);
  if (!job_) {
    // The input test failed: its message is in the results line.
    dialog_->hide();
    return;
  }
  // A joinStep of 0 means there is no step to join (see the restart at the end of finish).
  joinStep_ = joinStep;
  text_->setText(kSearching);
  // These reset what a dropped result left behind: a Close button and a hidden bar.
  button_->setText(QStringLiteral("Cancel"));
  button_->setEnabled(true);
  dialog_->findChild<QProgressBar*>(QStringLiteral("BestProgressBar"))->setVisible(true);
  if (window_ != nullptr) window_->setCursor(Qt::BusyCursor);
  dialog_->show();
  timer_->start();
}

void BestRunner::cancel() {
  if (!running()) return;
  // This only asks the job to stop. job_ stays set until poll sees that it has finished, so the
  // button is disabled to prevent a second cancel.
  job_->cancel();
  text_->setText(kStopping);
  button_->setEnabled(false);
}

void BestRunner::buttonPressed() {
  // The same button acts as Cancel during a run and as Close after a dropped result.
  if (running()) {
    cancel();
  } else {
    hideDialog();
  }
}

void BestRunner::hideDialog() {
  const bool active = dialog_->isActiveWindow();
  dialog_->hide();
  // The keyboard goes back to the design window, where its shortcuts work.
  if (active && window_ != nullptr) window_->activateWindow();
}

void BestRunner::poll() {
  if (!running()) return;
  // After cancel the button is disabled, so the Stopping text is not overwritten by the advising
  // text.
  if (job_->stage() == BestJob::Stage::Advising && button_->isEnabled()) text_->setText(kAdvising);
  if (job_->finished()) finish();
}

void BestRunner::finish() {
  timer_->stop();
  // The job is moved out first, so running() is already false during delivery, during onFinished
  // and during the restart below.
  const std::unique_ptr<BestJob> job = std::move(job_);
  if (window_ != nullptr) window_->unsetCursor();
  BestJob::Outcome outcome = BestJob::Outcome::Cancelled;
  {
    // The delivered result is recorded as one history step, joined to joinStep_ when that step is
    // still the last one.
    const DesignHistory::Action action(history_, joinStep_);
    outcome = job->deliver(design_);
  }
  joinStep_ = 0;
  if (outcome == BestJob::Outcome::Outdated) {
    text_->setText(kDropped);
    dialog_->findChild<QProgressBar*>(QStringLiteral("BestProgressBar"))->setVisible(false);
    button_->setText(QStringLiteral("Close"));
    button_->setEnabled(true);
  } else {
    hideDialog();
  }
  if (onFinished) onFinished(outcome);
  if (outcome != BestJob::Outcome::Shown) return;

  // When there is no suggestion to apply, or the user applies none, this returns nothing and the
  // run ends here.
  const std::optional<Suggestion> chosen = design_.ChooseAdvice(job->run());
  if (!chosen) return;
  // If applying the suggestion recorded a new step, the next run joins it; if the history did not
  // change, the run starts with 0 and records its own step.
  const std::uint64_t last = history_.lastStep();
  {
    const DesignHistory::Action action(history_);
    design_.MakeSuggestionChanges(*chosen);
  }
  start(history_.lastStep() != last ? history_.lastStep() : 0);
}

}  // namespace tavlin::app
