// tavlin-keyboard: the desktop program.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <cstdio>

#include "app/application.h"

namespace {

// With TAVLIN_EXIT_AFTER_SHOW set, the program reports how long it took until the design
// window was first painted, and ends; this measures start-up.
class FirstPaintProbe : public QObject {
 public:
  explicit FirstPaintProbe(const QElapsedTimer& clock) : clock_(clock) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      std::fprintf(stderr, "design window shown after %lld ms\n",
                   static_cast<long long>(clock_.elapsed()));
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QElapsedTimer& clock_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QElapsedTimer clock;
  clock.start();
  tavlin::app::PrepareDisplaySupport();
  QApplication application(argc, argv);
  tavlin::app::DescribeApplication(application);
  tavlin::app::App app;

  FirstPaintProbe probe(clock);
  if (qEnvironmentVariableIsSet("TAVLIN_EXIT_AFTER_SHOW")) {
    app.KbdCalcWIInstance()->installEventFilter(&probe);
  }
  return QApplication::exec();
}
