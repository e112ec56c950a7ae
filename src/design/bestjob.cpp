#include "design/bestjob.h"

#include <system_error>

#include "design/designapply.h"
#include "design/history.h"

namespace tavlin {

std::unique_ptr<BestJob> BestJob::Start(KbdCalcWI& window) {
  // The input test writes its verdict into the window; a run that starts leaves no trace there
  // until its result is shown, so that a cancelled or dropped run changes nothing.
  const WindowState before = CaptureWindowState(window);
  if (!window.CheckCalcRs() || !window.CheckConverter()) return nullptr;
  RestoreWindowState(window, before);

  std::unique_ptr<BestJob> job(new BestJob());
  job->shared_ = std::make_shared<Shared>();
  job->shared_->run = window.PrepareBestRun();
  job->startDesign_ = before.design;
  const auto work = [shared = job->shared_] {
    shared->completed = DesignSession{}.best(shared->run, &shared->cancel,
                                             [&shared] { shared->stage.store(Stage::Advising); });
    shared->stage.store(Stage::Finished);
  };
  try {
    job->worker_ = std::thread(work);
  } catch (const std::system_error&) {
    // No thread to be had: the run is done here and now, as the command line does it.
    work();
  }
  return job;
}

BestJob::~BestJob() {
  if (shared_) shared_->cancel.store(true);
  wait();
}

void BestJob::wait() {
  if (worker_.joinable()) worker_.join();
}

BestJob::Outcome BestJob::deliver(KbdCalcWI& window) {
  wait();
  if (!shared_->completed) return Outcome::Cancelled;
  if (!SameDesign(CaptureDesign(window), startDesign_)) return Outcome::Outdated;
  // The design is unchanged, so the input test passes as it did at the start.
  if (!window.CheckCalcRs() || window.ConverterProblem()) return Outcome::Outdated;
  window.ShowBestRun(shared_->run);
  return Outcome::Shown;
}

}  // namespace tavlin
