// Shows in the design window whether its results still describe the design as it stands: a
// note in the window's status bar, and the results line and the key inspection's fields in
// italics while they describe an earlier design. The controls keep the texts and colours the
// design window gives them; only their font changes.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "app/layoutwindow.h"
#include "design/kbdcalcwi.h"

class QLabel;
class QWidget;

namespace tavlin::app {

// The note when the results (results line, margin, key marks) describe an earlier design.
inline constexpr const char* kStaleResultsNote = "Results describe an earlier design: press Check.";
// The note when the key inspection's fields describe an earlier design.
inline constexpr const char* kStaleInspectionNote =
    "The key inspection describes an earlier design: click the key again.";

class StaleResults : public QObject {
  Q_OBJECT

 public:
  StaleResults(LayoutWindow& window, KbdCalcWI& design);
  ~StaleResults() override;
  StaleResults(const StaleResults&) = delete;
  StaleResults& operator=(const StaleResults&) = delete;

  // The note shown in the status bar ("StaleResultsNote"); empty while everything is current.
  QString note() const;
  QLabel* noteLabel() const { return note_; }
  // Whether a widget of the design window is shown as describing an earlier design.
  static bool shownStale(const QWidget* widget);

  // Compares the results with the design now and shows the outcome.
  void update();

 private:
  void schedule();

  KbdCalcWI& design_;
  QLabel* note_ = nullptr;
  std::vector<QWidget*> results_;     // the results line
  std::vector<QWidget*> inspection_;  // the inspection's voltage, counts and delta
  int subscription_ = 0;
  int chainWatch_ = 0;
  int actionWatch_ = 0;
  bool pending_ = false;
};

}  // namespace tavlin::app
