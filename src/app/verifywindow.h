// The verification window (Design > Verify Design...): runs the Monte Carlo verification of the
// design as its fields stand on a worker thread, with a progress bar and Cancel, and shows each
// key's readings and misreads; a banner over the table says when they describe an earlier
// design.
#pragma once

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "analysis/verify.h"
#include "design/kbdcalcwi.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace tavlin::app {

// The banner over the table while it shows the readings of an earlier design.
inline constexpr const char* kEarlierDesignBanner =
    "These readings describe an earlier design: the design has changed since it was verified. "
    "Press Verify to verify the design as it stands.";

class VerifyWindow : public QWidget {
  Q_OBJECT

 public:
  // `verified` receives every finished run with the design it verified.
  VerifyWindow(KbdCalcWI& design,
               std::function<void(const ResultBasis&, const Verification&)> verified,
               QWidget* parent = nullptr);
  ~VerifyWindow() override;

  // Starts a run on the design as it stands now, with the builds and seed shown; does nothing
  // while one runs.
  void start();
  // Asks the run to stop; it ends after the chunks in progress.
  void cancel();
  bool running() const { return worker_.joinable(); }
  const std::optional<Verification>& result() const { return result_; }
  // Whether the result shown describes the design as it stands (true while there is none).
  bool resultCurrent() const;

 private:
  void poll();
  void finish();
  void showResult();
  // Shows or hides the banner and the table's italics as the result is current or not.
  void showCurrency();
  void scheduleCurrency();

  KbdCalcWI& design_;
  std::function<void(const ResultBasis&, const Verification&)> verified_;

  QSpinBox* builds_ = nullptr;
  QLineEdit* seed_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* banner_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTimer* timer_ = nullptr;

  // Shared with the worker thread.
  struct Run {
    DesignModel design;
    ResultBasis basis;  // the design as the window gave it when the run started
    VerifyOptions options;
    std::atomic<std::int64_t> done{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    Verification result;  // written by the worker before `finished`
  };
  std::shared_ptr<Run> run_;
  std::thread worker_;
  std::optional<Verification> result_;
  std::optional<ResultBasis> resultBasis_;
  int subscription_ = 0;
  bool currencyPending_ = false;
};

}  // namespace tavlin::app
