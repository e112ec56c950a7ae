// The design as a document of the desktop program: File > Open Design, Save Design, Save
// Design As and Open Recent, the design's name and unsaved-changes mark in the window title,
// and the question before unsaved changes are lost. The recent designs are kept with
// QSettings.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/designdialogs.h"
#include "design/history.h"
#include "design/kbdcalcwi.h"
#include "io/designfile.h"

namespace tavlin::app {

class DesignFiles : public QObject {
  Q_OBJECT

 public:
  // How many designs Open Recent lists.
  static constexpr int kRecentCount = 5;

  // Watches `design` for changes from now on; what it holds now counts as saved.
  DesignFiles(KbdCalcWI& design, DesignDialogs& dialogs, QObject* parent = nullptr);
  ~DesignFiles() override;
  DesignFiles(const DesignFiles&) = delete;
  DesignFiles& operator=(const DesignFiles&) = delete;

  // The window whose title shows the design's name and mark.
  void setWindow(QWidget* window);
  // The Open Recent submenu, filled with the recent designs whenever it is about to show.
  void setRecentMenu(QMenu* menu);
  // Watches a further model for changes (an options window: its edits change the code style).
  void watch(ControlModel& model);
  // Runs after a design was opened (to show its code style in the options windows).
  std::function<void()> onDesignReplaced;
  // The undo history: opening a design is a step of it, and undoing that step makes the design
  // that was open before (its file, what it held when saved) the window's design again.
  void setHistory(DesignHistory* history) { history_ = history; }
  // Called after the history put a step back.
  void stepRestored(std::uint64_t step, bool undone);

  // File > Open Design...: the open dialog, then openPath.
  bool openDesign();
  // Opens the design file at `path`: a file that is not a sound design gives a message and
  // changes nothing; otherwise, once unsaved changes are saved or discarded, it replaces the
  // design. Returns whether it did.
  bool openPath(const QString& path);
  // File > Save Design: to the design's file, or as Save Design As when it has none yet.
  bool save();
  // File > Save Design As...: the save dialog, then the design saved to the chosen file.
  bool saveAs();
  // Before the design is left (quitting): when it has unsaved changes, asks to save, discard
  // or cancel. Returns whether leaving may go on.
  bool confirmDiscard();

  // Whether the design differs from the one last opened or saved (checked now).
  bool isModified();
  // The design's file, when it has one.
  const std::optional<std::string>& path() const { return path_; }
  // The recent designs, the most recent first.
  static QStringList recentDesigns();
  // Where they are kept: the program's settings, ~/.config/Tavlin/Tavlin Keyboard
  // Calculator.ini on Linux.
  static std::unique_ptr<QSettings> settings();
  // The title the window shows: "keypad.tkd* - Tavlin Keyboard Calculator", or the plain
  // title while the design has no file.
  QString title();

 private:
  void scheduleCheck();
  void updateTitle();
  bool writeTo(const std::string& path);
  void becomeSaved(const std::string& path, Design saved);
  static void remember(const QString& path);
  void fillRecentMenu();
  QString designName() const;

  KbdCalcWI& design_;
  DesignDialogs& dialogs_;
  QPointer<QWidget> window_;
  QPointer<QMenu> recentMenu_;
  std::optional<std::string> path_;
  Design saved_;
  DesignHistory* history_ = nullptr;
  // The design's file and what it held, before and after each step that opened a design.
  struct Document {
    std::optional<std::string> path;
    Design saved;
  };
  std::map<std::uint64_t, std::pair<Document, Document>> opened_;
  bool checkPending_ = false;
  int token_ = 0;
  int chainToken_ = 0;
};

}  // namespace tavlin::app
