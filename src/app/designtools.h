// The Design menu's windows: the A/D map, the verification and the pairs of keys held at once, with
// the last verification shared between them (the map draws its readings while they describe the
// design as it stands).
#pragma once

#include <QPointer>

#include <optional>

#include "app/admapwindow.h"
#include "app/menubar.h"
#include "app/pairswindow.h"
#include "app/verifywindow.h"
#include "design/kbdcalcwi.h"

namespace tavlin::app {

class DesignTools {
 public:
  explicit DesignTools(KbdCalcWI& design);
  ~DesignTools();
  DesignTools(const DesignTools&) = delete;
  DesignTools& operator=(const DesignTools&) = delete;

  // Registers the handlers of DesignShowADMap, DesignVerify and DesignTwoKeys.
  void install(MenuBar1& menuBar);

  // Design > Show A/D Map: opens the map window, or brings it to the front.
  AdMapWindow* showADMap();
  // Design > Verify Design...: opens the verification window and starts a run, or brings it to
  // the front.
  VerifyWindow* showVerify();

  // Design > Two Keys at Once...: opens the pairs window, or brings it to the front.
  PairsWindow* showPairs();

  AdMapWindow* adMapWindow() const { return adMap_; }
  PairsWindow* pairsWindow() const { return pairs_; }
  VerifyWindow* verifyWindow() const { return verify_; }
  // The last finished verification, when it verified the design as it stands.
  const Verification* currentVerification() const;
  // Whether there is a finished verification, of this design or an earlier one.
  bool anyVerification() const { return last_.has_value(); }

 private:
  KbdCalcWI& design_;
  QPointer<AdMapWindow> adMap_;
  QPointer<VerifyWindow> verify_;
  QPointer<PairsWindow> pairs_;
  struct Verified {
    ResultBasis basis;
    Verification result;
  };
  std::optional<Verified> last_;
};

}  // namespace tavlin::app
