// The verification window (Design > Verify Design...): runs the Monte Carlo verification of the
// design as its fields stand on a worker thread, with a progress bar and Cancel, and shows each
// key's readings and misreads.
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

class VerifyWindow : public QWidget {
  Q_OBJECT

 public:
  // `verified` receives every finished run with the design it verified.
  VerifyWindow(KbdCalcWI& design,
               std::function<void(const DesignData&, const Verification&)> verified,
               QWidget* parent = nullptr);
  ~VerifyWindow() override;

  // Starts a run on the design as it stands now, with the builds and seed shown; does nothing
  // while one runs.
  void start();
  // Asks the run to stop; it ends after the chunks in progress.
  void cancel();
  bool running() const { return worker_.joinable(); }
  const std::optional<Verification>& result() const { return result_; }

 private:
  void poll();
  void finish();
  void showResult();

  KbdCalcWI& design_;
  std::function<void(const DesignData&, const Verification&)> verified_;

  QSpinBox* builds_ = nullptr;
  QLineEdit* seed_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* summary_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTimer* timer_ = nullptr;

  // Shared with the worker thread.
  struct Run {
    DesignData design;
    VerifyOptions options;
    std::atomic<std::int64_t> done{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    Verification result;  // written by the worker before `finished`
  };
  std::shared_ptr<Run> run_;
  std::thread worker_;
  std::optional<Verification> result_;
};

}  // namespace tavlin::app
