// Design files in the desktop program: the File menu items, save, quit, start and open giving
// the same design, the window title with its mark for unsaved changes, the question before
// unsaved changes are lost, Open Recent, and files that are no sound design.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/controlwidgets.h"
#include "apptest.h"
#include "cli/dump.h"
#include "design/designapply.h"
#include "support/window_compare.h"

namespace tavlin::app::test {

namespace {

using Json = nlohmann::json;

// Builds an indexed control id in the window's form; for example, Id("KeyNameEF", 48) gives
// "KeyNameEF(48)".
QString Id(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// A dump without what the inspection and the search leave behind (an opened design shows
// those as a window just opened does).
Json Settled(Json dump) {
  // The ids are collected first and erased in a second loop, because erasing members while
  // iterating items() would break the iteration.
  std::vector<std::string> transient;
  for (const auto& [id, state] : dump["controls"].items()) {
    // Only the base name before "(" is tested, so "KeyCA(8)" is checked as "KeyCA". For an id
    // without "(", find returns npos and substr keeps the whole id.
    if (tavlin::testing::IsTransient(id.substr(0, id.find('(')))) transient.push_back(id);
  }
  for (const std::string& id : transient) dump["controls"].erase(id);
  // Transient properties are dropped by name from the properties object in the same way.
  for (std::string_view name : tavlin::testing::kTransientProperties) {
    dump["properties"].erase(std::string(name));
  }
  return dump;
}

QString Differences(const Json& a, const Json& b) {
  // Json::diff gives the JSON Patch from a to b. Dumped, equal documents give "[]", which the
  // tests compare against; a mismatch prints the patch operations, naming each differing path.
  return QString::fromStdString(Json::diff(a, b).dump());
}

void FlushClosedWindows() {
  // Closed windows stay alive until their deferred deletion runs. Flushing here removes them, so
  // they cannot be found or shown in later steps.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Presses a button of the next unsaved-changes box that opens: the real QMessageBox.
class UnsavedBoxAnswerer : public QObject {
 public:
  // Polls every 20 ms and answers only a box whose object name is UnsavedChangesBox. Any other
  // message box stays open. It records the box's text and standard buttons before clicking.
  explicit UnsavedBoxAnswerer(QMessageBox::StandardButton press) : press_(press) {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->objectName() != QLatin1String("UnsavedChangesBox")) return;
      text = box->text();
      buttons = box->standardButtons();
      // The timer keeps running after the click, so every later unsaved-changes box in this
      // answerer's lifetime gets the same answer.
      box->button(press_)->click();
    });
    timer_.start();
  }
  QString text;
  QMessageBox::StandardButtons buttons;

 private:
  QMessageBox::StandardButton press_;
  QTimer timer_;
};

}  // namespace

// Each test starts a new App whose file dialogs and unsaved-changes question are replaced by
// lambdas. Tests steer those lambdas through answer_, openAnswer_ and saveAnswer_, and read back
// questions_. The App's quit is replaced by a counter, so quitting never ends the test process.
class DesignFilesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<App> app_;
  LayoutWindow* w_ = nullptr;
  // Number of calls to the App's quit function since the last startApp.
  int quits_ = 0;
  // Lives for the whole test case, so files saved in one test stay on disk for the rest; each test
  // uses its own file names.
  QTemporaryDir dir_;
  std::vector<std::string> questions_;  // the unsaved-changes questions asked
  // Cancel unless a test sets another answer, so an unexpected question stops the action instead
  // of writing or dropping a design.
  UnsavedChoice answer_ = UnsavedChoice::Cancel;
  // An empty optional stands for a cancelled open dialog; saveAnswer_ does the same for the save
  // dialog.
  std::optional<std::string> openAnswer_;
  std::optional<std::string> saveAnswer_;

  QAction* item(const char* name) { return app_->menuBar1()->item(QString::fromLatin1(name)); }
  QLineEdit* field(const QString& id) { return Find<QLineEdit>(w_, id); }
  QLineEdit* field(const char* id) { return field(QString::fromLatin1(id)); }
  QAbstractButton* button(const char* id) {
    return Find<QAbstractButton>(w_, QString::fromLatin1(id));
  }
  std::string path(const char* name) { return dir_.filePath(QLatin1String(name)).toStdString(); }
  // StateDump gives the design's whole state as JSON; tests compare dumps from before and after an
  // action.
  Json dump() { return cli::StateDump(app_->design()); }
  QString title() {
    QCoreApplication::processEvents();  // the title follows changes once they are done
    return w_->windowTitle();
  }

  void startApp() {
    app_ = std::make_unique<App>();
    quits_ = 0;
    // Replacing quit lets FileQuit and closing the window be counted instead of ending the run.
    app_->quit = [this] { ++quits_; };
    w_ = app_->KbdCalcWIInstance();
    DesignDialogs& dialogs = app_->designDialogs();
    dialogs.answerUnsaved = [this](const std::string& question) {
      questions_.push_back(question);
      return answer_;
    };
    dialogs.answerOpenDialog = [this] { return openAnswer_; };
    // The save dialog's argument is ignored; it always answers with saveAnswer_.
    dialogs.answerSaveDialog = [this](const std::string&) { return saveAnswer_; };
    QVERIFY(Activate(w_));
  }
  void quitApp() {
    // Destroying the App, then flushing deferred deletions, leaves no window of this run behind.
    app_.reset();
    FlushClosedWindows();
  }

  // A design worth saving, made through the widgets: an 8-bit converter, 4 rows, a key added
  // above them, a named key, Find, a code style chosen in the options window.
  void makeDesign() {
    TypeOver(field("ADResEF"), QStringLiteral("8"));
    TypeOver(field("ADAccEF"), QStringLiteral("1"));
    TypeOver(field("ADMaxImpEF"), QStringLiteral("10k"));
    TypeOver(field("NumRowEF"), QStringLiteral("4"));
    // A right click on key canvas 8 adds a key there, part of what the saved file must keep.
    ClickKey(w_, 8, Qt::RightButton);
    TypeOver(field(Id("KeyNameEF", 48)), QStringLiteral("Enter"));
    // PushButton1 runs Find, so the saved design carries found values.
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    item("FilePreferences")->trigger();
    LayoutWindow* options = app_->CodeGeneratorWIInstance();
    QTest::mouseClick(Find<QRadioButton>(options, QStringLiteral("ConstantUint8RB2")),
                      Qt::LeftButton);
    // After the options window's PushButton1, deferred deletions are flushed and the design window
    // is activated again, so the following clicks and shortcuts reach it.
    QTest::mouseClick(Find<QAbstractButton>(options, QStringLiteral("PushButton1")),
                      Qt::LeftButton);
    FlushClosedWindows();
    QVERIFY(Activate(w_));
    ClickKey(w_, 56);  // an inspection, which a design file does not keep
  }

  void saveAs(const std::string& file) {
    // The save dialog lambda returns this path, so Save As writes there without a real dialog.
    saveAnswer_ = file;
    item("FileSaveDesignAs")->trigger();
  }

 private slots:
  void initTestCase() {
    // In test mode QStandardPaths returns test-only locations, so saved settings stay away from
    // the user's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
  }
  void init() {
    // Clearing the settings empties the recent designs list, which several tests compare exactly.
    DesignFiles::settings()->clear();
    questions_.clear();
    answer_ = UnsavedChoice::Cancel;
    openAnswer_.reset();
    saveAnswer_.reset();
    // The answers are reset before startApp, so each test starts from Cancel and cancelled
    // dialogs.
    startApp();
  }
  void cleanup() { quitApp(); }

  void fileMenuHoldsTheDesignItems() {
    QStringList file;
    // The whole File menu is compared in order by object name, so adding or moving an item fails
    // here.
    for (QAction* a : item("FileMenu")->menu()->actions()) file << a->objectName();
    QCOMPARE(file,
             (QStringList{"FileOpenDesign", "FileOpenRecent", "FileSaveDesign", "FileSaveDesignAs",
                          "UntitledMenu2", "FilePreferences", "FileQuit"}));
    QCOMPARE(item("FileOpenDesign")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(item("FileSaveDesign")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(item("FileSaveDesignAs")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QVERIFY(item("FileOpenRecent")->menu() != nullptr);
    // Nothing opened yet: the submenu says so.
    QMenu* recent = item("FileOpenRecent")->menu();
    // Emitting aboutToShow fills the submenu as opening it would. With no recent designs it holds
    // one disabled entry.
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 1);
    QVERIFY(!recent->actions().constFirst()->isEnabled());
  }

  void saveQuitStartOpenGivesTheSameDesign() {
    makeDesign();
    // Untitled until the first save, changes or not.
    QCOMPARE(title(), QStringLiteral("Tavlin Keyboard Calculator"));
    saveAnswer_ = path("keypad.tkd");
    QTest::keyClick(w_, Qt::Key_S, Qt::ControlModifier);  // Save Design: untitled, so Save As
    QCOMPARE(title(), QStringLiteral("keypad.tkd - Tavlin Keyboard Calculator"));
    const Json saved = dump();
    QVERIFY(saved["controls"]["KeyCA(8)"]["picture"] != "qqqqq");
    // Destroying the App keeps the file and the settings, so the next App sees the recent entry.
    quitApp();

    startApp();
    QCOMPARE(title(), QStringLiteral("Tavlin Keyboard Calculator"));
    // The recent list outlives the App: exactly one entry, the path just saved.
    QCOMPARE(DesignFiles::recentDesigns(), QStringList{QString::fromStdString(path("keypad.tkd"))});
    QMenu* recent = item("FileOpenRecent")->menu();
    emit recent->aboutToShow();
    // The first recent entry carries the object name FileOpenRecent1.
    QAction* first = recent->findChild<QAction*>(QStringLiteral("FileOpenRecent1"));
    QVERIFY(first != nullptr);
    first->trigger();
    QCOMPARE(title(), QStringLiteral("keypad.tkd - Tavlin Keyboard Calculator"));
    // A freshly started App has no unsaved changes, so opening asks nothing.
    QVERIFY(questions_.empty());
    Json opened = dump();
    // The results line is Check's of the saved values (the inspection before the save had
    // emptied it); everything else is as saved.
    QCOMPARE(opened["controls"]["WarningsST"]["text"].get<std::string>(),
             std::string("9 good keys and 0 keys with overlapping A/D ranges."));
    // The results line is checked above; copying the saved one in lets the diff cover everything
    // else.
    opened["controls"]["WarningsST"] = saved["controls"]["WarningsST"];
    // Settled drops transient controls and properties from both sides, so the diff covers only
    // what the file keeps.
    QCOMPARE(Differences(Settled(saved), Settled(opened)), QStringLiteral("[]"));
    // The widgets show it: key grid, names, code style.
    QCOMPARE(field(Id("KeyNameEF", 48))->text(), QStringLiteral("Enter"));
    QVERIFY(field(Id("KeyNameEF", 8))->isVisible());
    // The canvas picture must match the design's own picture for key 8, so the opened file reached
    // the widget as well as the design.
    QCOMPARE(Find<KeyCanvas>(w_, Id("KeyCA", 8))->picture(), app_->design().picture(8));
    QCOMPARE(field("NumRowEF")->text(), QStringLiteral("4"));
    QVERIFY(field("ADCntMinEF")->text().isEmpty());  // no key inspected in this window yet
    item("FilePreferences")->trigger();
    LayoutWindow* options = app_->CodeGeneratorWIInstance();
    QVERIFY(Find<QRadioButton>(options, QStringLiteral("ConstantUint8RB2"))->isChecked());
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("ADTypeCB"))->currentText(),
             QStringLiteral("int"));
  }

  void titleMarksUnsavedChanges() {
    // Saved right after start, so every field holds its starting text, ADResEF an empty one.
    saveAs(path("marks.tkd"));
    QCOMPARE(title(), QStringLiteral("marks.tkd - Tavlin Keyboard Calculator"));
    TypeOver(field("ADResEF"), QStringLiteral("10"));
    QCOMPARE(title(), QStringLiteral("marks.tkd* - Tavlin Keyboard Calculator"));
    // Back to the saved text: nothing left to save.
    TypeOver(field("ADResEF"), QString());
    QCOMPARE(title(), QStringLiteral("marks.tkd - Tavlin Keyboard Calculator"));
    // A Check changes no text: no change.
    QTest::mouseClick(button("CheckPB"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("marks.tkd - Tavlin Keyboard Calculator"));
    // A key removed, a series chosen, a goal, a code style: each is a change.
    ClickKey(w_, 56, Qt::RightButton);
    QCOMPARE(title(), QStringLiteral("marks.tkd* - Tavlin Keyboard Calculator"));
    // Ctrl+S on a titled design saves to its file with no dialog, so the mark clears.
    QTest::keyClick(w_, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(title(), QStringLiteral("marks.tkd - Tavlin Keyboard Calculator"));
    QTest::mouseClick(Find<QRadioButton>(w_, QStringLiteral("MaxDistRB")), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("marks.tkd* - Tavlin Keyboard Calculator"));
    QTest::keyClick(w_, Qt::Key_S, Qt::ControlModifier);
    item("FilePreferences")->trigger();
    LayoutWindow* options = app_->CodeGeneratorWIInstance();
    // ADTypeCB is editable; typing into its line edit is the change being marked.
    TypeOver(Find<QComboBox>(options, QStringLiteral("ADTypeCB"))->lineEdit(),
             QStringLiteral("uint16_t"));
    QCOMPARE(title(), QStringLiteral("marks.tkd* - Tavlin Keyboard Calculator"));
    item("FileSaveDesign")->trigger();
    QCOMPARE(title(), QStringLiteral("marks.tkd - Tavlin Keyboard Calculator"));
    // What is on the disk is what the window holds.
    const auto read = ReadDesignFile(path("marks.tkd"));
    // ReadDesignFile gives a variant that holds a Design when the file reads cleanly; SameSettings
    // then compares it with the window's captured design.
    QVERIFY(std::holds_alternative<Design>(read));
    QVERIFY(SameSettings(std::get<Design>(read), CaptureDesign(app_->design())));
    QVERIFY(questions_.empty());
  }

  void quitAsksAboutUnsavedChanges_data() {
    // Each row gives the answer to the question, whether the design was saved before the change,
    // the quits expected, and whether the file got the new row count.
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<int>("quits");
    QTest::addColumn<bool>("written");
    QTest::addRow("cancel") << int(UnsavedChoice::Cancel) << true << 0 << false;
    QTest::addRow("discard") << int(UnsavedChoice::Discard) << true << 1 << false;
    QTest::addRow("save") << int(UnsavedChoice::Save) << true << 1 << true;
    // An untitled design: Save asks for a file; cancelling that dialog cancels the quit.
    QTest::addRow("save untitled, dialog cancelled")
        << int(UnsavedChoice::Save) << false << 0 << false;
  }
  void quitAsksAboutUnsavedChanges() {
    QFETCH(int, choice);
    QFETCH(bool, titled);
    QFETCH(int, quits);
    QFETCH(bool, written);
    if (titled) saveAs(path("quit.tkd"));
    // With no save answer, Save on an untitled design sees a cancelled dialog, and the quit is
    // cancelled; a titled design is saved without a dialog.
    saveAnswer_.reset();
    TypeOver(field("NumRowEF"), QStringLiteral("5"));
    answer_ = static_cast<UnsavedChoice>(choice);
    item("FileQuit")->trigger();
    QCOMPARE(quits_, quits);
    // Every row asks exactly once, whatever the answer.
    QCOMPARE(questions_.size(), std::size_t{1});
    QCOMPARE(questions_.front(), titled
                                     ? std::string("Do you want to save the changes to quit.tkd?")
                                     : std::string("Do you want to save the changes to the "
                                                   "untitled design?"));
    if (titled) {
      const auto read = ReadDesignFile(path("quit.tkd"));
      QVERIFY(std::holds_alternative<Design>(read));
      // fields[2] holds the row count text, as in the open test below; only the save row wrote
      // "5".
      QCOMPARE(std::get<Design>(read).fields[2] == "5", written);
    }
  }

  void quitWithoutChangesAsksNothing() {
    // Check changes no text, so there is nothing to ask about.
    QTest::mouseClick(button("CheckPB"), Qt::LeftButton);
    item("FileQuit")->trigger();
    QCOMPARE(quits_, 1);
    QVERIFY(questions_.empty());
  }

  void closingTheWindowAsksToo() {
    TypeOver(field("NumRowEF"), QStringLiteral("5"));
    answer_ = UnsavedChoice::Cancel;
    // close() returns false when the close is refused: Cancel keeps the window shown and quit
    // uncalled.
    QVERIFY(!w_->close());
    QVERIFY(w_->isVisible());
    QCOMPARE(quits_, 0);
    answer_ = UnsavedChoice::Discard;
    QVERIFY(w_->close());
    QCOMPARE(quits_, 1);
    // Each of the two closes asked once.
    QCOMPARE(questions_.size(), std::size_t{2});
  }

  void theRealQuestionBoxAnswers() {
    // No answering function: the message box itself, with Save, Discard and Cancel.
    app_->designDialogs().answerUnsaved = nullptr;
    TypeOver(field("NumRowEF"), QStringLiteral("5"));
    {
      // Each answerer lives only in its block, so its timer stops before the next answerer starts.
      UnsavedBoxAnswerer answerer(QMessageBox::Cancel);
      item("FileQuit")->trigger();
      QCOMPARE(quits_, 0);
      QCOMPARE(answerer.text, QStringLiteral("Do you want to save the changes to the untitled "
                                             "design?"));
      // The box offers exactly these three standard buttons.
      QCOMPARE(answerer.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    {
      UnsavedBoxAnswerer answerer(QMessageBox::Discard);
      item("FileQuit")->trigger();
      QCOMPARE(quits_, 1);
    }
  }

  void openingAnotherDesignAsksAboutUnsavedChanges() {
    saveAs(path("other.tkd"));
    TypeOver(field("NumRowEF"), QStringLiteral("2"));
    // other.tkd keeps the starting row count, 3, which opening it shows below; two-rows.tkd now
    // names the window.
    saveAs(path("two-rows.tkd"));
    TypeOver(field("NumRowEF"), QStringLiteral("6"));
    const Json before = dump();

    openAnswer_ = path("other.tkd");
    answer_ = UnsavedChoice::Cancel;
    // Ctrl+O and the menu item both reach the question first.
    QTest::keyClick(w_, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(questions_.size(), std::size_t{1});
    // Cancel leaves the design, and the mark in the title, as they were.
    QCOMPARE(Differences(before, dump()), QStringLiteral("[]"));
    QCOMPARE(title(), QStringLiteral("two-rows.tkd* - Tavlin Keyboard Calculator"));

    answer_ = UnsavedChoice::Discard;
    item("FileOpenDesign")->trigger();
    QCOMPARE(questions_.size(), std::size_t{2});
    // The second open read other.tkd, replacing the 6 typed rows.
    QCOMPARE(field("NumRowEF")->text(), QStringLiteral("3"));
    QCOMPARE(title(), QStringLiteral("other.tkd - Tavlin Keyboard Calculator"));
    // The discarded changes were not written.
    const auto read = ReadDesignFile(path("two-rows.tkd"));
    QVERIFY(std::holds_alternative<Design>(read));
    QCOMPARE(std::get<Design>(read).fields[2], std::string("2"));
    // Both saved files are in the recent list, with the one just opened first.
    QCOMPARE(DesignFiles::recentDesigns().size(), 2);
    QCOMPARE(DesignFiles::recentDesigns().constFirst(), QString::fromStdString(path("other.tkd")));
  }

  void badFileChangesNothingAndSaysWhy_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The starting design is captured and turned into JSON text. Each damaged row sets one member
    // by JSON pointer; for example, "/keys/5/row" is set to 8. It is then written indented by 2.
    const KbdCalcWI start;
    const Json design = Json::parse(DesignText(CaptureDesign(start)));
    auto damaged = [&design](const char* pointer, const Json& value) {
      Json j = design;
      j[Json::json_pointer(pointer)] = value;
      return QByteArray::fromStdString(j.dump(2));
    };
    // Each message is matched with contains, so it only needs to be part of the text shown.
    QTest::addRow("not JSON") << QByteArray("#define A 1\n")
                              << QStringLiteral("is not a design file: it is not JSON");
    QTest::addRow("foreign JSON") << QByteArray("{\"title\": \"keypad\"}")
                                  << QStringLiteral("member \"format\" is missing.");
    QTest::addRow("newer version")
        << damaged("/version", 7)
        << QStringLiteral("was saved by a newer version of the program: member \"version\" is 7");
    QTest::addRow("wrong type") << damaged("/rows", 4)
                                << QStringLiteral("member \"rows\" must be a string");
    QTest::addRow("series E3") << damaged("/series", "E3")
                               << QStringLiteral(
                                      "member \"series\" must be \"E6\", \"E12\", "
                                      "\"E24\", \"E48\", \"E96\" or \"E192\", not "
                                      "\"E3\".");
    QTest::addRow("row 8") << damaged("/keys/5/row", 8)
                           << QStringLiteral(
                                  "member \"keys[5].row\" must be a whole number from 0 to 7, "
                                  "not 8.");
  }
  void badFileChangesNothingAndSaysWhy() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const std::string good = path("good.tkd");
    makeDesign();
    saveAs(good);
    // With an unsaved change present, an empty questions_ below shows the file was rejected before
    // the unsaved-changes question, which would have been answered Cancel.
    TypeOver(field("TempMaxEF"), QStringLiteral("70"));  // an unsaved change
    const Json before = dump();
    const QString titleBefore = title();

    const std::string bad = path("bad.tkd");
    QFile file(QString::fromStdString(bad));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    openAnswer_ = bad;
    // The error appears as a QMessageBox; the answerer records its text and presses OK.
    ModalAnswerer answerer;
    item("FileOpenDesign")->trigger();
    QCOMPARE(answerer.texts.size(), 1);
    const QString shown = answerer.texts.constFirst();
    // The message names the bad file's path in quotes.
    QVERIFY2(shown.contains(QStringLiteral("\"%1\"").arg(QString::fromStdString(bad))),
             qPrintable(shown));
    QVERIFY2(shown.contains(message), qPrintable(shown));
    // Nothing changed, nothing was asked, the title still names the design in the window.
    QCOMPARE(Differences(before, dump()), QStringLiteral("[]"));
    QVERIFY(questions_.empty());
    QCOMPARE(title(), titleBefore);
    // A rejected file does not enter the recent list; only good.tkd from the save is there.
    QCOMPARE(DesignFiles::recentDesigns(), QStringList{QString::fromStdString(good)});
  }

  void failedSaveSaysSoAndKeepsTheDesignUntitled() {
    TypeOver(field("NumRowEF"), QStringLiteral("5"));
    // The subfolder does not exist in the temporary directory, so writing there fails.
    const std::string missing = path("missing/keypad.tkd");
    saveAnswer_ = missing;
    ModalAnswerer answerer;
    item("FileSaveDesign")->trigger();
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("The design could not be saved to \"%1\".")
                                             .arg(QString::fromStdString(missing))});
    QCOMPARE(title(), QStringLiteral("Tavlin Keyboard Calculator"));
    // After the failed save the design stays modified, and untitled as the title shows, and
    // nothing is added to the recent list.
    QVERIFY(app_->designFiles().isModified());
    QVERIFY(DesignFiles::recentDesigns().isEmpty());
  }

  void anOpenOptionsWindowShowsTheOpenedStyle() {
    item("FilePreferences")->trigger();
    LayoutWindow* options = app_->CodeGeneratorWIInstance();
    // The options window stays open across the open, so its radio buttons have to follow the
    // opened file.
    QTest::mouseClick(Find<QRadioButton>(options, QStringLiteral("ConstantInt1")), Qt::LeftButton);
    saveAs(path("style.tkd"));
    QTest::mouseClick(Find<QRadioButton>(options, QStringLiteral("DefineRB1")), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(options, QStringLiteral("ConstantUint8RB")),
                      Qt::LeftButton);
    // Discard lets the open go ahead despite the two unsaved style changes.
    answer_ = UnsavedChoice::Discard;
    openAnswer_ = path("style.tkd");
    item("FileOpenDesign")->trigger();
    QVERIFY(Find<QRadioButton>(options, QStringLiteral("ConstantInt1"))->isChecked());
    QVERIFY(!Find<QRadioButton>(options, QStringLiteral("DefineRB1"))->isChecked());
    QVERIFY(Find<QRadioButton>(options, QStringLiteral("DefineRB"))->isChecked());
    // The design's keywords follow the opened style too, not just the buttons.
    QCOMPARE(app_->design().ConstantKeycodeKeyword, std::string("  static const char"));
    QCOMPARE(app_->design().ConstantKeyword, std::string("  #define"));
    QCOMPARE(title(), QStringLiteral("style.tkd - Tavlin Keyboard Calculator"));
  }
};

}  // namespace tavlin::app::test

// QTEST_MAIN creates the QApplication and runs each private slot, with init and cleanup around
// each test.
QTEST_MAIN(tavlin::app::test::DesignFilesTest)
#include "design_files_test.moc"
