// The application shell: version data, MenuBar1 with its two handlers, and the shared window
// instances. One App exists per run; it owns the design window's model for the whole run.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "app/advicedialog.h"
#include "app/exportdialogs.h"
#include "app/layoutwindow.h"
#include "app/menubar.h"
#include "design/kbdcalcwi.h"

class QApplication;

namespace tavlin::app {

// Before the QApplication exists: high-resolution displays and the system's dark appearance.
void PrepareDisplaySupport();
// Names the application and gives it its version data.
void DescribeApplication(QApplication& application);
// "1.6.1b" and "Tavlin Keyboard Calculator 1.6.0b by https://tavlin.example".
QString ShortVersionText();
QString LongVersionText();

class App : public QObject {
  Q_OBJECT

 public:
  // Builds MenuBar1, registers its handlers and opens (creates and shows) the design window.
  App();
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  KbdCalcWI& design() { return *design_; }
  ExportDialogs& exportDialogs() { return exportDialogs_; }
  MenuBar1* menuBar1() const { return menuBar_; }

  // The shared instances; asking for one creates and shows it when there is none.
  LayoutWindow* KbdCalcWIInstance();
  LayoutWindow* CodeGeneratorWIInstance();
  LayoutWindow* AboutTavlinInstance();

  // Menu handlers; each returns true (handled).
  bool HelpAboutTavlinKeyboard_Action();
  bool FilePreferences_Action();
  bool DesignFindBestValues_Action();

  // Ends the program: closes every window, then leaves the event loop. Replaceable for tests.
  std::function<void()> quit;

 private:
  // Creates a further window besides the shared one and shows it.
  LayoutWindow* showFurther(LayoutWindow* window);
  void quitOnce();

  std::unique_ptr<KbdCalcWI> design_;
  ExportDialogs exportDialogs_;
  AdviceDialogs adviceDialogs_;
  QPointer<LayoutWindow> designWindow_;
  QPointer<MenuBar1> menuBar_;
  QPointer<LayoutWindow> sharedOptions_;
  QPointer<LayoutWindow> sharedAbout_;
  std::vector<QPointer<LayoutWindow>> furtherWindows_;
  bool quitting_ = false;
};

}  // namespace tavlin::app
