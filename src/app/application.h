// The application shell: version data, MenuBar1 with its two handlers, and the shared window
// instances. One App exists per run; it owns the design window's model for the whole run.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "app/advicedialog.h"
#include "app/bestrunner.h"
#include "app/chaintable.h"
#include "app/designdialogs.h"
#include "app/designfiles.h"
#include "app/designtools.h"
#include "app/exportdialogs.h"
#include "app/fieldmarks.h"
#include "app/layoutwindow.h"
#include "app/menubar.h"
#include "app/staleresults.h"
#include "design/history.h"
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
  DesignDialogs& designDialogs() { return designDialogs_; }
  DesignFiles& designFiles() { return *designFiles_; }
  MenuBar1* menuBar1() const { return menuBar_; }
  // The Design menu's windows (the A/D map and the verification).
  DesignTools& designTools() { return *designTools_; }
  // The marks on resistor fields not read as written.
  FieldMarks* fieldMarks() const { return fieldMarks_; }
  // What the design window shows of results that describe an earlier design.
  StaleResults* staleResults() const { return staleResults_; }
  // Edit > Undo and Redo: the design's steps.
  DesignHistory& history() { return *history_; }
  // Design > Find Best Values on a worker thread.
  BestRunner& bestRunner() { return *bestRunner_; }
  // The chain ladder's table, while the keys are wired as a chain (nullptr otherwise).
  ChainTableWindow* chainWindow() const { return chainWindow_; }

  // The shared instances; asking for one creates and shows it when there is none.
  LayoutWindow* KbdCalcWIInstance();
  LayoutWindow* CodeGeneratorWIInstance();
  LayoutWindow* AboutTavlinInstance();

  // Menu handlers; each returns true (handled).
  bool HelpAboutTavlinKeyboard_Action();
  bool FilePreferences_Action();
  bool DesignFindBestValues_Action();
  // Design > Wire Keys One by One: the chain ladder on or off.
  bool DesignChainLadder_Action();

  // Ends the program: closes every window, then leaves the event loop. Replaceable for tests.
  std::function<void()> quit;

 private:
  // Creates a further window besides the shared one and shows it.
  LayoutWindow* showFurther(LayoutWindow* window);
  void quitOnce();
  // Design files: the menu items, the title, the question before unsaved changes are lost.
  void setUpDesignFiles();
  // An options window whose edits change the design, and which shows an opened design's style.
  LayoutWindow* watchOptions(LayoutWindow* options);
  void showOpenedStyle();
  // Undo and Redo: the menu items and what follows a step put back.
  void setUpHistory();
  void updateUndoItems();
  // The wiring as the window shows it: the menu item's check, the matrix's fields or the
  // chain's table.
  void showLadder();

  std::unique_ptr<KbdCalcWI> design_;
  std::unique_ptr<DesignTools> designTools_;
  std::unique_ptr<DesignHistory> history_;
  std::unique_ptr<BestRunner> bestRunner_;
  ExportDialogs exportDialogs_;
  DesignDialogs designDialogs_;
  std::unique_ptr<DesignFiles> designFiles_;
  AdviceDialogs adviceDialogs_;
  QPointer<LayoutWindow> designWindow_;
  FieldMarks* fieldMarks_ = nullptr;      // owned by the design window
  StaleResults* staleResults_ = nullptr;  // owned by the design window
  QPointer<MenuBar1> menuBar_;
  QPointer<LayoutWindow> sharedOptions_;
  QPointer<LayoutWindow> sharedAbout_;
  QPointer<ChainTableWindow> chainWindow_;
  int chainWatch_ = 0;
  std::vector<QPointer<LayoutWindow>> furtherWindows_;
  bool quitting_ = false;
  bool leaveConfirmed_ = false;  // the user chose to quit after the question was answered
};

}  // namespace tavlin::app
