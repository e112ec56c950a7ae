/*
 * Treats the window's design as a document backed by a file. It keeps the file's path and a
 * captured copy of the design as last opened or saved, and it judges the design modified by
 * comparing a fresh capture with that copy. Changes to the design's controls, to its chain, and to
 * any model passed to watch each schedule one deferred title update per event-loop turn. Opening
 * reads and checks the file before asking about unsaved changes, then applies it inside one undo
 * action and records the documents from before and after, so stepRestored can swap them back.
 * Opening and saving both move the path to the front of the recent list kept in QSettings.
 */
#include "app/designfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <memory>
#include <variant>

#include "design/designapply.h"

namespace tavlin::app {

namespace {

const QString kRecentKey = QStringLiteral("recentDesigns");

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

DesignFiles::DesignFiles(KbdCalcWI& design, DesignDialogs& dialogs, QObject* parent)
    : QObject(parent), design_(design), dialogs_(dialogs), saved_(CaptureDesign(design)) {
  token_ = design_.ui.subscribe([this](const Control&, ControlProperty) { scheduleCheck(); });
  // The wiring and the chain's texts are no controls of the window.
  chainToken_ = design_.WatchChain([this] { scheduleCheck(); });
}

DesignFiles::~DesignFiles() {
  design_.ui.unsubscribe(token_);
  design_.UnwatchChain(chainToken_);
}

void DesignFiles::setWindow(QWidget* window) {
  window_ = window;
  updateTitle();
}

void DesignFiles::setRecentMenu(QMenu* menu) {
  recentMenu_ = menu;
  if (menu == nullptr) return;
  connect(menu, &QMenu::aboutToShow, this, &DesignFiles::fillRecentMenu);
  fillRecentMenu();
}

void DesignFiles::watch(ControlModel& model) {
  // The watched model keeps this subscription for its own lifetime, so the callback checks through
  // a QPointer that this object still exists.
  const QPointer<DesignFiles> self(this);
  model.subscribe([self](const Control&, ControlProperty) {
    if (self != nullptr) self->scheduleCheck();
  });
}

void DesignFiles::scheduleCheck() {
  // Many changes come at once (a search writes every field many times): one check after them.
  if (checkPending_) return;
  checkPending_ = true;
  // A zero-delay timer fires only after the current batch of events has been handled. The flag is
  // cleared before the update, so a change made during the update schedules a fresh check.
  QTimer::singleShot(0, this, [this] {
    checkPending_ = false;
    updateTitle();
  });
}

bool DesignFiles::isModified() {
  return !SameSettings(CaptureDesign(design_), saved_);
}

QString DesignFiles::designName() const {
  return path_ ? QFileInfo(Q(*path_)).fileName() : QString();
}

QString DesignFiles::title() {
  const QString plain = Q(design_.layout().title);
  // For example, a file named pad.tkd with changes gives "pad.tkd* - " followed by the layout's
  // title.
  if (!path_) return plain;
  return designName() + (isModified() ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") +
         plain;
}

void DesignFiles::updateTitle() {
  if (window_ != nullptr) window_->setWindowTitle(title());
}

bool DesignFiles::openDesign() {
  const std::optional<std::string> path = dialogs_.askOpenPath();
  if (!path) return false;
  return openPath(Q(*path));
}

bool DesignFiles::openPath(const QString& path) {
  const std::string file = path.toStdString();
  // The whole file is read and checked before anything is asked or changed.
  std::variant<Design, std::string> read = ReadDesignFile(file);
  if (const std::string* message = std::get_if<std::string>(&read)) {
    dialogs_.showMessage(*message);
    return false;
  }
  // The question comes only after the file has proved readable. If the user picks Save here and
  // the save fails, the open stops.
  if (!confirmDiscard()) return false;
  // The history's last step before the open, used afterwards to tell whether applying the design
  // added a step.
  const std::uint64_t last = history_ != nullptr ? history_->lastStep() : 0;
  {
    // The Action lives only for this block, so the apply and whatever onDesignReplaced changes
    // fall under it, and it ends before the saved copy is captured.
    std::optional<DesignHistory::Action> action;
    if (history_ != nullptr) action.emplace(*history_);
    ApplyDesign(design_, std::get<Design>(read));
    if (onDesignReplaced) onDesignReplaced();
  }
  Document before{path_, saved_};
  becomeSaved(file, CaptureDesign(design_));
  // An open is recorded only when it added a step, keyed by that step. Undoing the step restores
  // the earlier file and saved copy; redoing it restores the opened ones.
  if (history_ != nullptr && history_->lastStep() != last) {
    opened_[history_->lastStep()] = {std::move(before), Document{path_, saved_}};
  }
  return true;
}

void DesignFiles::stepRestored(std::uint64_t step, bool undone) {
  const auto it = opened_.find(step);
  if (it == opened_.end()) return;
  // undone selects the document from before the open, otherwise the one from after; steps that did
  // not open a design are ignored.
  const Document& document = undone ? it->second.first : it->second.second;
  path_ = document.path;
  saved_ = document.saved;
  updateTitle();
}

bool DesignFiles::save() {
  if (!path_) return saveAs();
  return writeTo(*path_);
}

bool DesignFiles::saveAs() {
  const std::string suggested =
      path_ ? *path_ : QDir::current().filePath(QStringLiteral("Untitled.tkd")).toStdString();
  const std::optional<std::string> path = dialogs_.askSavePath(suggested);
  if (!path) return false;
  return writeTo(*path);
}

bool DesignFiles::writeTo(const std::string& path) {
  Design design = CaptureDesign(design_);
  // On failure, the path and the saved copy stay as they were, so the design still counts as
  // modified.
  if (!WriteDesignFile(path, design)) {
    dialogs_.showMessage(DesignSaveFailedMessage(path));
    return false;
  }
  becomeSaved(path, std::move(design));
  return true;
}

void DesignFiles::becomeSaved(const std::string& path, Design saved) {
  path_ = path;
  saved_ = std::move(saved);
  remember(Q(path));
  updateTitle();
}

bool DesignFiles::confirmDiscard() {
  if (!isModified()) return true;
  const std::string name = path_ ? designName().toStdString() : std::string("the untitled design");
  switch (dialogs_.askUnsaved(name)) {
    case UnsavedChoice::Save:
      return save();
    case UnsavedChoice::Discard:
      return true;
    case UnsavedChoice::Cancel:
      break;
  }
  return false;
}

// Each call makes a new QSettings object in INI format in the user's scope, so values written
// through one are read by the next.
std::unique_ptr<QSettings> DesignFiles::settings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Tavlin"),
                                     QStringLiteral("Tavlin Keyboard Calculator"));
}

QStringList DesignFiles::recentDesigns() {
  QStringList recent = settings()->value(kRecentKey).toStringList();
  // Empty entries are dropped and the list is cut to kRecentCount, so seven stored paths give just
  // the first five.
  recent.removeAll(QString());
  while (recent.size() > kRecentCount) recent.removeLast();
  return recent;
}

void DesignFiles::remember(const QString& path) {
  // Paths are stored absolute, so one file reached through different relative paths is one entry.
  // Removing the path before prepending it moves an existing entry to the front instead of listing
  // it twice.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList recent = recentDesigns();
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > kRecentCount) recent.removeLast();
  settings()->setValue(kRecentKey, recent);
}

void DesignFiles::fillRecentMenu() {
  if (recentMenu_ == nullptr) return;
  // The menu is rebuilt each time it is about to show, so it reflects saves and opens made since
  // it was last shown.
  recentMenu_->clear();
  const QStringList recent = recentDesigns();
  if (recent.isEmpty()) {
    QAction* none = recentMenu_->addAction(QStringLiteral("No Recent Designs"));
    none->setEnabled(false);
    return;
  }
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    // The number becomes the mnemonic (&1 to &5), and each & in the path is doubled so it shows as
    // a literal character instead of marking a shortcut.
    QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
        QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    action->setObjectName(QStringLiteral("FileOpenRecent%1").arg(i + 1));
    connect(action, &QAction::triggered, this, [this, path] { openPath(path); });
  }
}

}  // namespace tavlin::app
