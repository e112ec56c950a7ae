// Edit > Undo and Redo in the desktop program, and Design > Find Best Values on a worker thread:
// the window's menus work while the search runs, Cancel stops it, a result for a design changed
// meanwhile is dropped, and Undo and Redo take Best's ladder back and apply it again.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>
#include <string>

#include "app/application.h"
#include "apptest.h"
#include "design/designapply.h"

namespace tavlin::app::test {

class UndoBestTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<App> app_;
  LayoutWindow* w_ = nullptr;

  QLineEdit* field(const QString& id) { return Find<QLineEdit>(w_, id); }
  QAction* item(const char* name) { return app_->menuBar1()->item(QString::fromLatin1(name)); }

  // Types the rows, columns and converter bits given, then always sets the accuracy to 2 and the
  // maximum impedance to 10k, so tests differ only in keypad size and resolution.
  void typeKeypad(const char* rows, const char* columns, const char* bits) {
    TypeOver(field(QStringLiteral("NumRowEF")), QString::fromLatin1(rows));
    TypeOver(field(QStringLiteral("NumColEF")), QString::fromLatin1(columns));
    TypeOver(field(QStringLiteral("ADResEF")), QString::fromLatin1(bits));
    TypeOver(field(QStringLiteral("ADAccEF")), QStringLiteral("2"));
    TypeOver(field(QStringLiteral("ADMaxImpEF")), QStringLiteral("10k"));
  }

  // The resistor fields and the results line as the widgets show them.
  QStringList ladder() {
    // Reads eight high-side fields (0 to 7), then seven low-side fields (0 to 6), then the results
    // line. That makes 16 entries, and index 15 is the warnings text.
    QStringList texts;
    for (int i = 0; i < 8; ++i) texts << field(QStringLiteral("HiSideREF(%1)").arg(i))->text();
    for (int i = 0; i < 7; ++i) texts << field(QStringLiteral("LoSideREF(%1)").arg(i))->text();
    texts << Text(w_, QStringLiteral("WarningsST"));
    return texts;
  }

  // Dereferences lastBestRun without a check, so it may only be called after a Best run has left a
  // result. It gives the high texts, then the low texts, for comparison with the first 15 entries
  // of ladder().
  QStringList bestLadder() {
    QStringList texts;
    const BestRun& run = *app_->design().lastBestRun;
    for (const std::string& t : run.result.texts.hi) texts << QString::fromStdString(t);
    for (const std::string& t : run.result.texts.lo) texts << QString::fromStdString(t);
    return texts;
  }

 private slots:
  // Qt Test calls init before each test slot and cleanup after it, so every test starts with a new
  // App and its layout window.
  void init() {
    app_ = std::make_unique<App>();
    w_ = app_->KbdCalcWIInstance();
    QVERIFY(Activate(w_));
  }
  // Resetting the App destroys it. Sending the posted DeferredDelete events then runs any pending
  // deleteLater deletions before the next test builds a new App, and processEvents drains whatever
  // is left.
  void cleanup() {
    app_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // A fresh window has an empty history, so both items start disabled. Redo is also reachable
  // through Ctrl+Shift+Z, besides the platform's standard Redo key.
  void editMenuHoldsUndoAndRedo() {
    QCOMPARE(item("EditUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(item("EditRedo")->shortcut(), QKeySequence(QKeySequence::Redo));
    QVERIFY(item("EditRedo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    QCOMPARE(item("EditRedo")->text(), QStringLiteral("&Redo"));
    QVERIFY(!item("EditUndo")->isEnabled());
    QVERIFY(!item("EditRedo")->isEnabled());
  }

  void aMenuOpensWhileBestRunsAndCancelStopsIt() {
    typeKeypad("8", "8", "10");
    const QStringList before = ladder();
    // The number of undo steps before the run, so that a cancel can be shown to add none.
    const std::size_t steps = app_->history().undoCount();

    QTest::keyClick(w_, Qt::Key_B, Qt::ControlModifier);
    // Running is true right after the key click returns, so the search does not hold up the event
    // loop that delivered Ctrl+B.
    QVERIFY(app_->bestRunner().running());
    QCOMPARE(w_->cursor().shape(), Qt::BusyCursor);
    QDialog* progress = app_->bestRunner().dialog();
    QVERIFY(progress != nullptr && progress->isVisible());
    // The progress dialog is not modal, which leaves the menu bar able to take the click below.
    QVERIFY(!progress->isModal());

    // The window answers: its Edit menu opens while the search goes on.
    QMenuBar* bar = app_->menuBar1();
    QMenu* edit = item("EditMenu")->menu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(item("EditMenu")).center());
    // The popup appears through the event loop, so the check polls instead of testing once.
    QTRY_VERIFY(edit->isVisible());
    QVERIFY(app_->bestRunner().running());
    edit->close();

    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("CancelBestPB")),
                      Qt::LeftButton);
    // QTRY polls while processing events, for up to 60000 ms, until the worker thread has stopped
    // after the cancel.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->bestRunner().running(), 60000);
    QVERIFY(!progress->isVisible());
    QCOMPARE(w_->cursor().shape(), Qt::ArrowCursor);
    // A cancelled run changes nothing and makes no step.
    QCOMPARE(ladder(), before);
    QCOMPARE(app_->history().undoCount(), steps);
  }

  void undoAfterBestRestoresTheLadderAndRedoAppliesItAgain() {
    typeKeypad("4", "4", "10");
    // found is the ladder the window shows after PushButton1 is clicked. A non-empty HiSideREF(1)
    // shows that the click filled in the fields.
    QTest::mouseClick(Find<QPushButton>(w_, QStringLiteral("PushButton1")), Qt::LeftButton);
    const QStringList found = ladder();
    QVERIFY(!found[1].isEmpty());

    QTest::keyClick(w_, Qt::Key_B, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!app_->bestRunner().running(), 60000);
    const QStringList best = ladder();
    // Only the 15 resistor fields are compared, because the run's texts hold no warnings line.
    QCOMPARE(best.mid(0, 15), bestLadder());
    QVERIFY(best != found);
    QVERIFY(item("EditUndo")->isEnabled());

    // Ctrl+Z with the focus in a field undoes the design's last step, not the field's typing.
    QTest::mouseClick(field(QStringLiteral("ADResEF")), Qt::LeftButton);
    QTest::keyClick(field(QStringLiteral("ADResEF")), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ladder(), found);
    QVERIFY(item("EditRedo")->isEnabled());
    // The field still reads 10, so the shortcut undid the design step and not the typing in the
    // field that had focus.
    QCOMPARE(field(QStringLiteral("ADResEF"))->text(), QStringLiteral("10"));

    QTest::keyClick(w_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ladder(), best);
    // Redo is disabled once the one undone step has been redone.
    QVERIFY(!item("EditRedo")->isEnabled());
    // Triggering the actions directly gives the same back and forth as the shortcuts.
    item("EditUndo")->trigger();
    QCOMPARE(ladder(), found);
    item("EditRedo")->trigger();
    QCOMPARE(ladder(), best);
  }

  void applyingAdviceAndTheRunAfterItAreOneStep() {
    // E24 on 8 bits: no ladder tells 16 keys apart, so the advice follows Best.
    typeKeypad("4", "4", "8");
    KbdCalcWI& design = app_->design();
    // Picks row 2 of SeriesPU, the series this test's keypad needs for Best to fall short.
    design.ui.pick(design.ui.at("SeriesPU"), 2);
    // The advice dialog is modal and runs its own event loop, so the test cannot reach it from the
    // next line. This timer fires inside that loop every 20 ms. It clicks Apply only when the
    // active modal widget is the AdviceDialog, and it ignores every other case.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog->objectName() != QStringLiteral("AdviceDialog")) return;
      dialog->findChild<QPushButton*>(QStringLiteral("ApplySuggestionPB"))->click();
    });
    answer.start();
    QTest::keyClick(w_, Qt::Key_B, Qt::ControlModifier);
    // Waits for a run that solved the keypad and has finished, that is, the run that follows the
    // applied suggestion.
    QTRY_VERIFY_WITH_TIMEOUT(design.lastBestRun && design.lastBestRun->result.score.solved() &&
                                 !app_->bestRunner().running(),
                             60000);
    answer.stop();
    const QStringList applied = ladder();
    const std::size_t steps = app_->history().undoCount();

    // One step back: Best's first answer, before the suggestion's changes.
    item("EditUndo")->trigger();
    // One undo removes exactly one step, so applying the advice and the run after it were recorded
    // as a single step.
    QCOMPARE(app_->history().undoCount(), steps - 1);
    QVERIFY2(!Text(w_, QStringLiteral("WarningsST")).startsWith(QStringLiteral("16 good keys")),
             qPrintable(Text(w_, QStringLiteral("WarningsST"))));
    // After the undo the series is still row 2, so the suggestion's changes were undone along with
    // the second run's ladder.
    QCOMPARE(design.ui.at("SeriesPU").row, 2);
    item("EditRedo")->trigger();
    QCOMPARE(ladder(), applied);
  }

  void aResultForAChangedDesignIsDroppedWithANote() {
    typeKeypad("8", "8", "10");
    QTest::keyClick(w_, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(app_->bestRunner().running());
    // The edit is made while the worker is still searching, so its result belongs to a design that
    // no longer exists.
    TypeOver(field(QStringLiteral("LoSideREF(0)")), QStringLiteral("1k"));
    const QStringList typed = ladder();
    QTRY_VERIFY_WITH_TIMEOUT(!app_->bestRunner().running(), 60000);
    // The finished run left the typed value and every other field as they were.
    QCOMPARE(ladder(), typed);
    QDialog* progress = app_->bestRunner().dialog();
    // The dialog stays open to show the note, and only Cancel closes it.
    QVERIFY(progress->isVisible());
    const QString note = progress->findChild<QLabel*>(QStringLiteral("BestProgressText"))->text();
    QVERIFY2(note.startsWith(QStringLiteral("The design changed while Find Best Values ran")),
             qPrintable(note));
    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("CancelBestPB")),
                      Qt::LeftButton);
    QVERIFY(!progress->isVisible());
  }

  void theUnsavedMarkFollowsUndoAndUndoingAnOpenGoesBackToTheDesignBefore() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("keypad.tkd"));
    {
      // A separate design object inside its own scope writes a file with four rows, without
      // touching the window's design.
      KbdCalcWI other;
      other.ui.type(other.ui.at("NumRowEF"), "4");
      QVERIFY(WriteDesignFile(path.toStdString(), CaptureDesign(other)));
    }
    const QString plain = w_->windowTitle();
    QVERIFY(app_->designFiles().openPath(path));
    QCOMPARE(field(QStringLiteral("NumRowEF"))->text(), QStringLiteral("4"));
    // The title shows the file name followed by " - " while the design matches the file on disk. A
    // star after the name marks unsaved changes.
    QTRY_COMPARE(w_->windowTitle(), QStringLiteral("keypad.tkd - ") + plain);

    // Each keystroke changes the text once: one step each.
    TypeOver(field(QStringLiteral("ADResEF")), QStringLiteral("12"));
    QTRY_COMPARE(w_->windowTitle(), QStringLiteral("keypad.tkd* - ") + plain);
    item("EditUndo")->trigger();
    // Typing "12" made two steps. One undo leaves "1", and the title keeps its star because the
    // design still differs from the file.
    QCOMPARE(field(QStringLiteral("ADResEF"))->text(), QStringLiteral("1"));
    QTRY_COMPARE(w_->windowTitle(), QStringLiteral("keypad.tkd* - ") + plain);
    item("EditUndo")->trigger();
    // The second undo returns to the state just after the open, so the star goes away.
    QTRY_COMPARE(w_->windowTitle(), QStringLiteral("keypad.tkd - ") + plain);

    item("EditUndo")->trigger();
    // The third undo takes back the open itself. The rows return to 3, the value before the file,
    // and the title loses the file name.
    QCOMPARE(field(QStringLiteral("NumRowEF"))->text(), QStringLiteral("3"));
    QTRY_COMPARE(w_->windowTitle(), plain);
    item("EditRedo")->trigger();
    QCOMPARE(field(QStringLiteral("NumRowEF"))->text(), QStringLiteral("4"));
    QTRY_COMPARE(w_->windowTitle(), QStringLiteral("keypad.tkd - ") + plain);
  }
};

}  // namespace tavlin::app::test

QTEST_MAIN(tavlin::app::test::UndoBestTest)
#include "undo_best_test.moc"
