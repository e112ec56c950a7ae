#include "app/staleresults.h"

#include <QFont>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace tavlin::app {

namespace {

// The dynamic property that marks a widget as describing an earlier design.
constexpr const char* kStaleProperty = "describesEarlierDesign";

void ShowStale(QWidget* widget, bool stale) {
  if (widget->property(kStaleProperty).toBool() == stale) return;
  widget->setProperty(kStaleProperty, stale);
  QFont font = widget->font();
  font.setItalic(stale);
  widget->setFont(font);
}

}  // namespace

StaleResults::StaleResults(LayoutWindow& window, KbdCalcWI& design)
    : QObject(&window), design_(design) {
  for (const char* id : {"WarningsST"}) {
    if (QWidget* widget = window.controlWidget(id)) results_.push_back(widget);
  }
  for (const char* id : {"ADOutputVoltageEF", "ADCntMinEF", "ADCntMaxEF", "DeltaEF"}) {
    if (QWidget* widget = window.controlWidget(id)) inspection_.push_back(widget);
  }
  // The status bar lies outside the content area that the layout table fills.
  QStatusBar* bar = window.statusBar();
  bar->setSizeGripEnabled(false);
  note_ = new QLabel(bar);
  note_->setObjectName(QStringLiteral("StaleResultsNote"));
  bar->addWidget(note_, 1);

  // Any change of the controls, and the end of any user action (a Check that changes nothing
  // shown still makes the results current), may change the outcome. Changes come in bursts, so
  // they are gathered into one comparison once the event is handled.
  subscription_ = design_.ui.subscribe([this](const Control&, ControlProperty) { schedule(); });
  actionWatch_ = design_.ui.watchActions([this](bool begins) {
    if (!begins) schedule();
  });
  // The chain's texts and the wiring are not controls of the window.
  chainWatch_ = design_.WatchChain([this] { schedule(); });
  update();
}

StaleResults::~StaleResults() {
  design_.ui.unsubscribe(subscription_);
  design_.ui.unwatchActions(actionWatch_);
  design_.UnwatchChain(chainWatch_);
}

QString StaleResults::note() const {
  return note_->text();
}

bool StaleResults::shownStale(const QWidget* widget) {
  return widget != nullptr && widget->property(kStaleProperty).toBool();
}

void StaleResults::schedule() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    update();
  });
}

void StaleResults::update() {
  const bool results = design_.ResultsCurrent();
  const bool inspection = design_.InspectionCurrent();
  for (QWidget* widget : results_) ShowStale(widget, !results);
  for (QWidget* widget : inspection_) ShowStale(widget, !inspection);
  QStringList notes;
  if (!results) notes << QString::fromUtf8(kStaleResultsNote);
  if (!inspection) notes << QString::fromUtf8(kStaleInspectionNote);
  note_->setText(notes.join(QLatin1Char(' ')));
}

}  // namespace tavlin::app
