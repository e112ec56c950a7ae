/*
 * App builds the design model first and then the tools, the undo history and the best-values
 * runner, each of which holds a reference to it. It hooks the export and advice dialogs into the
 * model and registers menu handlers on MenuBar1 by item name. The design window must exist before
 * the runner and the design files are given it, and setUpHistory needs the design files that
 * setUpDesignFiles makes. Windows are held in QPointer, so a window that has been deleted reads as
 * null and is made again on request. Quitting goes through quitOnce, and the flags quitting_ and
 * leaveConfirmed_ let the design window's close check pass without asking twice.
 */
#include "app/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include "app/windows.h"
#include "design/codegeneratorwi.h"
#include "model/appinfo.h"

namespace tavlin::app {

// Qt takes the rounding policy only before the QGuiApplication is constructed, so this must run
// before it.
void PrepareDisplaySupport() {
  // Qt 6 scales for high-resolution displays by itself; keep fractional factors exact rather
  // than rounded, and follow the system palette (light or dark) that the platform reports.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

QString ShortVersionText() {
  // The text is built from the string_view's data and explicit size, so it need not end in a null
  // character.
  return QString::fromUtf8(kShortVersion.data(), static_cast<qsizetype>(kShortVersion.size()));
}

QString LongVersionText() {
  return QString::fromUtf8(kLongVersion.data(), static_cast<qsizetype>(kLongVersion.size()));
}

void DescribeApplication(QApplication& application) {
  application.setApplicationName(QStringLiteral("Tavlin Keyboard Calculator"));
  application.setApplicationVersion(ShortVersionText());
  application.setOrganizationDomain(QStringLiteral("tavlin.example"));
  application.setProperty("longVersion", LongVersionText());
  // Each arg fills the lowest-numbered remaining placeholder, so the five values land in order:
  // major, minor, bugfix, stage, build.
  application.setProperty("versionNumbers", QStringLiteral("%1.%2.%3 stage %4 build %5")
                                                .arg(kVersionMajor)
                                                .arg(kVersionMinor)
                                                .arg(kVersionBugfix)
                                                .arg(kVersionStage)
                                                .arg(kVersionNonRelease));
}

// Members are initialised in declaration order (design_, designTools_, history_, bestRunner_), so
// each reference handed on points to an object already built.
App::App()
    : design_(std::make_unique<KbdCalcWI>()),
      designTools_(std::make_unique<DesignTools>(*design_)),
      history_(std::make_unique<DesignHistory>(*design_)),
      bestRunner_(std::make_unique<BestRunner>(*design_, *history_)) {
  // These are raw pointers to member dialogs; the destructor clears them before the model goes.
  design_->exportUi = &exportDialogs_;
  design_->adviceUi = &adviceDialogs_;
  // By default every window is closed, which lets the design window's canClose check run, and only
  // then is the event loop left.
  quit = [] {
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  };

  menuBar_ = new MenuBar1();
  menuBar_->setHandler(QStringLiteral("HelpAboutTavlinKeyboard"),
                       [this] { return HelpAboutTavlinKeyboard_Action(); });
  menuBar_->setHandler(QStringLiteral("FilePreferences"),
                       [this] { return FilePreferences_Action(); });
  // Quit is registered with the design files: it asks about unsaved changes first.
  designTools_->install(*menuBar_);
  menuBar_->setHandler(QStringLiteral("DesignFindBestValues"),
                       [this] { return DesignFindBestValues_Action(); });

  // This must follow the creation of menuBar_, which the window takes as its menu bar. It must
  // precede setWindow and setUpDesignFiles, which both use designWindow_.
  KbdCalcWIInstance();
  bestRunner_->setWindow(designWindow_);
  setUpDesignFiles();
  setUpHistory();
}

void App::setUpHistory() {
  menuBar_->setHandler(QStringLiteral("EditUndo"), [this] {
    history_->undo();
    return true;
  });
  menuBar_->setHandler(QStringLiteral("EditRedo"), [this] {
    history_->redo();
    return true;
  });
  history_->onChanged = [this] { updateUndoItems(); };
  // After undo or redo puts a step back, code-style windows are refreshed, and the design files
  // learn which step returned and in which direction.
  history_->onRestored = [this](std::uint64_t step, bool undone) {
    showOpenedStyle();
    designFiles_->stepRestored(step, undone);
  };
  // designFiles_ must already exist here, so setUpDesignFiles has to run before setUpHistory.
  designFiles_->setHistory(history_.get());
  updateUndoItems();
}

void App::updateUndoItems() {
  // The menu bar is deleted in the destructor before the history is, so a late notification finds
  // a null QPointer.
  if (menuBar_ == nullptr) return;
  menuBar_->item(QStringLiteral("EditUndo"))->setEnabled(history_->canUndo());
  menuBar_->item(QStringLiteral("EditRedo"))->setEnabled(history_->canRedo());
}

void App::setUpDesignFiles() {
  designFiles_ = std::make_unique<DesignFiles>(*design_, designDialogs_);
  designFiles_->onDesignReplaced = [this] { showOpenedStyle(); };
  // Until the design has a file, the export dialogs get an empty path.
  exportDialogs_.designPath = [this] { return designFiles_->path().value_or(std::string()); };
  designFiles_->setWindow(designWindow_);
  designFiles_->setRecentMenu(menuBar_->item(QStringLiteral("FileOpenRecent"))->menu());
  menuBar_->setHandler(QStringLiteral("FileOpenDesign"), [this] {
    designFiles_->openDesign();
    return true;
  });
  menuBar_->setHandler(QStringLiteral("FileSaveDesign"), [this] {
    designFiles_->save();
    return true;
  });
  menuBar_->setHandler(QStringLiteral("FileSaveDesignAs"), [this] {
    designFiles_->saveAs();
    return true;
  });
  // Quitting, by the menu or by closing the design window, first asks about unsaved changes.
  menuBar_->setHandler(QStringLiteral("FileQuit"), [this] {
    if (designFiles_->confirmDiscard()) {
      // The flag is set only while quitOnce runs, so the design window's canClose, which fires
      // while windows are being closed, does not ask a second time. It is cleared afterwards, so a
      // later close asks again.
      leaveConfirmed_ = true;
      quitOnce();
      leaveConfirmed_ = false;
    }
    return true;
  });
  designWindow_->canClose = [this] {
    return quitting_ || leaveConfirmed_ || designFiles_->confirmDiscard();
  };
}

LayoutWindow* App::watchOptions(LayoutWindow* options) {
  designFiles_->watch(options->model());
  history_->watch(options->model());
  return options;
}

void App::showOpenedStyle() {
  // The shared options window comes first, then the further ones. Any of them may already be
  // deleted and read as null.
  std::vector<LayoutWindow*> windows{sharedOptions_.data()};
  for (const auto& w : furtherWindows_) windows.push_back(w.data());
  for (LayoutWindow* w : windows) {
    if (w != nullptr && w->layout().className == "CodeGeneratorWI") {
      ShowCodeStyle(w->model(), *design_);
    }
  }
}

App::~App() {
  // Windows that refer to the design model go before it; a search in progress stops first.
  bestRunner_.reset();
  designTools_.reset();
  // A window that is already gone gives a null pointer, and deleting null does nothing.
  for (auto& window : furtherWindows_) delete window.data();
  delete sharedOptions_.data();
  delete sharedAbout_.data();
  delete designWindow_.data();
  delete menuBar_.data();
  designFiles_.reset();
  history_.reset();
  // The dialogs are members destroyed before design_, so the model must not keep pointers to them.
  design_->exportUi = nullptr;
  design_->adviceUi = nullptr;
}

LayoutWindow* App::KbdCalcWIInstance() {
  if (designWindow_ == nullptr) {
    // The window is created only once; while it is alive, later calls return the same one.
    designWindow_ = CreateDesignWindow(*design_);
    // The design window is the one working window: closing it ends the program.
    designWindow_->onClosed = [this] { quitOnce(); };
    designWindow_->setMenuBar(menuBar_);
    // Both objects are owned by the design window and go with it.
    fieldMarks_ = new FieldMarks(*designWindow_, design_->ui);
    staleResults_ = new StaleResults(*designWindow_, *design_);
    designWindow_->show();
  }
  return designWindow_;
}

LayoutWindow* App::CodeGeneratorWIInstance() {
  if (sharedOptions_ == nullptr) {
    // watchOptions makes edits in the options window reach the design files and the undo history.
    sharedOptions_ = watchOptions(CreateOptionsWindow(*design_));
    sharedOptions_->show();
  }
  return sharedOptions_;
}

LayoutWindow* App::AboutTavlinInstance() {
  if (sharedAbout_ == nullptr) {
    sharedAbout_ = CreateAboutWindow();
    sharedAbout_->show();
  }
  return sharedAbout_;
}

LayoutWindow* App::showFurther(LayoutWindow* window) {
  // Entries whose windows have been deleted are dropped first, so the list holds only live
  // windows.
  std::erase_if(furtherWindows_, [](const QPointer<LayoutWindow>& w) { return w == nullptr; });
  furtherWindows_.emplace_back(window);
  window->show();
  return window;
}

bool App::HelpAboutTavlinKeyboard_Action() {
  // A shared window that is already visible is left as it is, not even brought to the front.
  if (!AboutTavlinInstance()->isVisible()) showFurther(CreateAboutWindow());
  return true;
}

bool App::FilePreferences_Action() {
  if (!CodeGeneratorWIInstance()->isVisible()) {
    showFurther(watchOptions(CreateOptionsWindow(*design_)));
  }
  return true;
}

bool App::DesignFindBestValues_Action() {
  // On a worker thread: the window goes on answering the user meanwhile.
  bestRunner_->start();
  return true;
}

void App::quitOnce() {
  // quit closes the design window, whose onClosed calls quitOnce again; that inner call returns
  // here at once.
  if (quitting_) return;
  quitting_ = true;
  if (quit) quit();
  quitting_ = false;
}

}  // namespace tavlin::app
