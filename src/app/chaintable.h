// The chain ladder in the desktop program: a window with one row per resistor of the chain
// (the key at its tap, the resistor's text to edit, the key's pull-down and its window of
// counts), shown while the design's keys are wired as a chain, when the design window's matrix
// resistor fields are hidden.
#pragma once

#include <QPointer>
#include <QWidget>

#include "design/history.h"
#include "design/kbdcalcwi.h"

class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace tavlin::app {

class ChainTableWindow : public QWidget {
  Q_OBJECT

 public:
  // Column of the table: the key at the tap, the resistor's text, the pull-down, the window.
  enum Column { KeyCell = 0, ResistorCell = 1, PullDownCell = 2, WindowCell = 3 };

  // `history` (may be null) makes every edit of a resistor text one step of Undo.
  ChainTableWindow(KbdCalcWI& design, DesignHistory* history, QWidget* parent = nullptr);
  ~ChainTableWindow() override;

  QTableWidget* table() const { return table_; }
  // Shows the chain as the design holds it now.
  void refresh();

 private:
  void schedule();
  void edited(QTableWidgetItem* item);

  KbdCalcWI& design_;
  DesignHistory* history_;
  QTableWidget* table_ = nullptr;
  QLabel* note_ = nullptr;
  int subscription_ = 0;
  int chainWatch_ = 0;
  bool scheduled_ = false;
  bool refreshing_ = false;
};

// Hides the design window's matrix resistor fields while the keys are wired as a chain, and
// shows them again for the matrix.
void ShowLadderFields(QWidget* designContent, const KbdCalcWI& design);

}  // namespace tavlin::app
