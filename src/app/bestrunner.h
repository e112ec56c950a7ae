// Design > Find Best Values in the desktop program: the run goes on a worker thread (BestJob)
// while the window repaints and its menus work, with a busy cursor over the design window and a
// small progress dialog whose Cancel stops it. Its result is one step of the undo history; when
// not every key can be told apart, the advice dialog follows, and applying a suggestion starts
// another run whose result joins the suggestion's step.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

#include "design/bestjob.h"
#include "design/history.h"
#include "design/kbdcalcwi.h"

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace tavlin::app {

class BestRunner : public QObject {
  Q_OBJECT

 public:
  BestRunner(KbdCalcWI& design, DesignHistory& history, QObject* parent = nullptr);
  ~BestRunner() override;
  BestRunner(const BestRunner&) = delete;
  BestRunner& operator=(const BestRunner&) = delete;

  // The design window: it shows the busy cursor while a run goes on and owns the dialog.
  void setWindow(QWidget* window);

  // Starts a run on the design as it stands (the result joins step `joinStep` of the history
  // when that is still the last one). While a run goes on, shows its dialog again.
  void start(std::uint64_t joinStep = 0);
  // Asks the run to stop; the dialog closes once it has.
  void cancel();
  bool running() const { return job_ != nullptr; }
  // The progress dialog ("BestProgressDialog"), once a run has started.
  QDialog* dialog() const { return dialog_; }

  // Runs after each run has ended and its result, if any, is shown (before the advice).
  std::function<void(BestJob::Outcome)> onFinished;

 private:
  void makeDialog();
  void poll();
  void finish();
  void buttonPressed();
  void hideDialog();

  KbdCalcWI& design_;
  DesignHistory& history_;
  QPointer<QWidget> window_;
  QPointer<QDialog> dialog_;
  QLabel* text_ = nullptr;
  QPushButton* button_ = nullptr;
  QTimer* timer_ = nullptr;
  std::unique_ptr<BestJob> job_;
  std::uint64_t joinStep_ = 0;
};

}  // namespace tavlin::app
