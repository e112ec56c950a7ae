/*
 * Creates each Design menu window on first use and afterwards only brings it to the front; the
 * QPointers become null once their window is destroyed. The verification window reports each
 * finished run here. The result is stored with the basis it was computed from, and the A/D map is
 * refreshed so that it shows those readings only while the basis still matches the design.
 */
#include "app/designtools.h"

namespace tavlin::app {

DesignTools::DesignTools(KbdCalcWI& design) : design_(design) {}

DesignTools::~DesignTools() {
  // The windows refer to the design model; they go first.
  delete adMap_.data();
  delete verify_.data();
  delete pairs_.data();
}

void DesignTools::install(MenuBar1& menuBar) {
  menuBar.setHandler(QStringLiteral("DesignShowADMap"), [this] {
    showADMap();
    return true;
  });
  menuBar.setHandler(QStringLiteral("DesignVerify"), [this] {
    showVerify();
    return true;
  });
  menuBar.setHandler(QStringLiteral("DesignTwoKeys"), [this] {
    showPairs();
    return true;
  });
}

AdMapWindow* DesignTools::showADMap() {
  if (adMap_ == nullptr) {
    adMap_ = new AdMapWindow(
        design_, [this] { return currentVerification(); }, [this] { return anyVerification(); });
  }
  adMap_->show();
  adMap_->raise();
  adMap_->activateWindow();
  return adMap_;
}

VerifyWindow* DesignTools::showVerify() {
  if (verify_ == nullptr) {
    verify_ = new VerifyWindow(design_, [this](const ResultBasis& basis, const Verification& v) {
      last_ = Verified{basis, v};
      if (adMap_ != nullptr) adMap_->refresh();
    });
    // Only a newly made window starts a run; showing an existing one leaves its results as they
    // are.
    verify_->show();
    verify_->start();
  } else {
    verify_->show();
  }
  verify_->raise();
  verify_->activateWindow();
  return verify_;
}

PairsWindow* DesignTools::showPairs() {
  if (pairs_ == nullptr) pairs_ = new PairsWindow(design_);
  pairs_->show();
  pairs_->raise();
  pairs_->activateWindow();
  return pairs_;
}

const Verification* DesignTools::currentVerification() const {
  // Comparing the stored basis with the design's current basis means any later edit hides the old
  // readings, while anyVerification still reports that a run exists.
  return last_ && last_->basis == design_.ReadResultBasis() ? &last_->result : nullptr;
}

}  // namespace tavlin::app
