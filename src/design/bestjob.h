// Find Best Values away from the window's thread. The inputs are read when the job starts; the
// optimiser and the advice run on a worker thread on that copy, while the window goes on
// answering the user; the result is shown only when the design is still the one the job
// started on.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "design/bestvalues.h"
#include "design/kbdcalcwi.h"
#include "io/designfile.h"

namespace tavlin {

class BestJob {
 public:
  enum class Stage { Searching, Advising, Finished };
  enum class Outcome {
    Shown,      // the result is in the window
    Cancelled,  // the run was stopped; the window is as it was
    Outdated,   // the design changed meanwhile: the result was dropped
  };

  // Starts a run on the design as it stands. When the input test fails, it shows its message
  // in the window as Find Best Values does and starts nothing (nullptr); otherwise the window
  // is left exactly as it was.
  static std::unique_ptr<BestJob> Start(KbdCalcWI& window);
  // Stops the run and waits for the worker.
  ~BestJob();
  BestJob(const BestJob&) = delete;
  BestJob& operator=(const BestJob&) = delete;

  // Asks the run to stop; it ends after the task in progress.
  void cancel() { shared_->cancel.store(true); }
  Stage stage() const { return shared_->stage.load(); }
  bool finished() const { return stage() == Stage::Finished; }
  // Waits until the worker has finished.
  void wait();

  // After the worker has finished (it waits for it): shows the result as Find Best Values does,
  // when it was not cancelled and the design holds the same settings as at the start. The
  // advice dialog is not shown: ChooseAdvice(run()) does that.
  Outcome deliver(KbdCalcWI& window);
  const BestRun& run() const { return shared_->run; }

 private:
  BestJob() = default;

  // Shared with the worker thread, which writes `run` before it sets the stage Finished.
  struct Shared {
    BestRun run;
    std::atomic<bool> cancel{false};
    std::atomic<Stage> stage{Stage::Searching};
    bool completed = false;
  };
  std::shared_ptr<Shared> shared_;
  Design startDesign_;
  std::thread worker_;
};

}  // namespace tavlin
