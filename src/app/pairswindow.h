// The "Two Keys at Once" window (Design > Two Keys at Once...): every pair of present keys held
// at once, what the A/D input reads and what the decoder reports, the pairs that read as a key
// nobody pressed first. It follows every change of the design window.
#pragma once

#include <QWidget>

#include "codegen/pairtable.h"
#include "design/kbdcalcwi.h"

class QLabel;
class QTableWidget;

namespace tavlin::app {

class PairsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PairsWindow(KbdCalcWI& design, QWidget* parent = nullptr);
  ~PairsWindow() override;

  // Analyses the design as it stands and shows it.
  void refresh();
  const PairTable& table() const { return table_; }

 private:
  void scheduleRefresh();

  KbdCalcWI& design_;
  QLabel* summary_ = nullptr;
  QTableWidget* view_ = nullptr;
  PairTable table_;
  int subscription_ = 0;
  bool refreshPending_ = false;
};

}  // namespace tavlin::app
