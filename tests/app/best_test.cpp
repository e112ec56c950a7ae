// Design > Find Best Values in the desktop program: the menu item and its shortcut, the fields
// and results line it fills, and the advice dialog whose button applies a suggestion.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/application.h"
#include "apptest.h"

namespace tavlin::app::test {

namespace {

// Opens a combo box's list and clicks row `row`, as a person picks a row.
void PickRow(QComboBox* combo, int row) {
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  // The popup is a window of its own; the click below is only sent once it is exposed. On failure
  // QVERIFY records it and returns from PickRow only.
  QVERIFY(QTest::qWaitForWindowExposed(view->window()));
  const QModelIndex index = view->model()->index(row, combo->modelColumn());
  // Scrolling first gives visualRect a real position for a row outside the visible part of the
  // list.
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(index).center());
}

}  // namespace

// Each test gets a new App in init, and cleanup destroys it, so no design state passes from one
// test to the next. w_ points into that App and is valid only between the two.
class BestTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<App> app_;
  LayoutWindow* w_ = nullptr;

  QLineEdit* field(const QString& id) { return Find<QLineEdit>(w_, id); }
  QLineEdit* field(const char* id) { return field(QString::fromLatin1(id)); }

  void typeKeypad(const char* rows, const char* columns, const char* bits, const char* accuracy) {
    TypeOver(field("NumRowEF"), QString::fromLatin1(rows));
    TypeOver(field("NumColEF"), QString::fromLatin1(columns));
    TypeOver(field("ADResEF"), QString::fromLatin1(bits));
    TypeOver(field("ADAccEF"), QString::fromLatin1(accuracy));
    // Every keypad here uses a 10k maximum impedance, so only rows, columns, resolution and
    // accuracy differ between tests.
    TypeOver(field("ADMaxImpEF"), QStringLiteral("10k"));
  }

 private slots:
  void init() {
    app_ = std::make_unique<App>();
    w_ = app_->KbdCalcWIInstance();
    QVERIFY(Activate(w_));
  }
  void cleanup() {
    app_.reset();
    // Destroying the App leaves deferred deletions queued. Sending them here removes those widgets
    // before the next init builds another App.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  void theDesignMenuSitsBetweenEditAndHelp() {
    QStringList menus;
    for (QAction* a : app_->menuBar1()->actions()) menus << a->objectName();
    // The whole menu bar is compared by object name and in order, so a menu added anywhere else
    // fails here.
    QCOMPARE(menus, (QStringList{"FileMenu", "EditMenu", "DesignMenu", "HelpMenu"}));
    QAction* design = app_->menuBar1()->item(QStringLiteral("DesignMenu"));
    QCOMPARE(design->text(), QStringLiteral("&Design"));
    QAction* item = app_->menuBar1()->item(QStringLiteral("DesignFindBestValues"));
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QStringLiteral("Find Best Values"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    // value(0) gives nullptr for an empty menu, so this also fails when Design has no items; Find
    // Best Values must be its first item.
    QCOMPARE(design->menu()->actions().value(0), item);
  }

  void ctrlBFillsTheFieldsAndShowsTheMargin() {
    // 4 rows by 4 columns on a 10-bit converter with 2 counts accuracy, which the search solves;
    // that is the 16 keys the report below counts.
    typeKeypad("4", "4", "10", "2");
    QTest::keyClick(w_, Qt::Key_B, Qt::ControlModifier);
    // The search runs on a worker thread; its result arrives through the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->bestRunner().running(), 60000);
    // Checked only after the runner is idle, so lastBestRun holds this run's result.
    const KbdCalcWI& design = app_->design();
    QVERIFY(design.lastBestRun.has_value());
    QVERIFY(design.lastBestRun->result.score.solved());
    // Each of the four high-side fields must show the text the run stored at the same index. Only
    // one low-side field, index 2, is sampled.
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(field(QStringLiteral("HiSideREF(%1)").arg(i))->text().toStdString(),
               design.lastBestRun->result.texts.hi[static_cast<std::size_t>(i)]);
    }
    QCOMPARE(field(QStringLiteral("LoSideREF(2)"))->text().toStdString(),
             design.lastBestRun->result.texts.lo[2]);
    const QString report = Text(w_, QStringLiteral("WarningsST"));
    QVERIFY2(report.startsWith(
                 QStringLiteral("16 good keys and 0 keys with overlapping A/D ranges.\nMargin: ")),
             qPrintable(report));
    // A solved run leaves the code generation button enabled.
    QVERIFY(Find<QPushButton>(w_, QStringLiteral("GenCodePB"))->isEnabled());
  }

  void theAdviceDialogAppliesTheChosenSuggestion() {
    // E24 on 8 bits: no ladder tells 16 keys apart.
    typeKeypad("4", "4", "8", "2");
    auto* series = Find<QComboBox>(w_, QStringLiteral("SeriesPU"));
    // Row 2 of the series list is the one that puts 5 into the tolerance field, as checked next.
    PickRow(series, 2);
    QCOMPARE(field("RPercent")->text(), QStringLiteral("5"));

    QString message;
    int suggestions = 0;
    QTimer answer;
    answer.setInterval(20);
    // The timer answers the advice dialog from the event loop, wherever that dialog's own loop
    // runs. It reads the message and suggestion count, checks that the first suggestion is
    // preselected, and clicks Apply. The locals captured by reference outlive the timer, which is
    // declared after them and stopped below.
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog->objectName() != QStringLiteral("AdviceDialog")) return;
      message = dialog->findChild<QLabel*>(QStringLiteral("AdviceMessage"))->text();
      auto* list = dialog->findChild<QListWidget*>(QStringLiteral("AdviceList"));
      suggestions = list->count();
      // On a mismatch this QCOMPARE returns from the lambda only. The dialog then stays open and
      // the wait below times out.
      QCOMPARE(list->currentRow(), 0);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ApplySuggestionPB")),
                        Qt::LeftButton);
    });
    answer.start();
    app_->menuBar1()->item(QStringLiteral("DesignFindBestValues"))->trigger();
    // The first run, the dialog, then the run on the changed inputs.
    QTRY_VERIFY_WITH_TIMEOUT(suggestions > 0 && !app_->bestRunner().running(), 60000);
    // Stopped so that no later modal dialog is answered by this lambda.
    answer.stop();

    QVERIFY2(message.startsWith(QStringLiteral("Find Best Values cannot tell every key apart")),
             qPrintable(message));
    QVERIFY(suggestions > 0);
    // The suggestion's changes were made in the window and Best ran again on them.
    const QString report = Text(w_, QStringLiteral("WarningsST"));
    // 16 good keys after applying the suggestion shows that the changed inputs were solved.
    QVERIFY2(report.startsWith(QStringLiteral("16 good keys and 0 keys")), qPrintable(report));
    QVERIFY(app_->design().lastBestRun->result.score.solved());
  }
};

}  // namespace tavlin::app::test

// QTEST_MAIN creates the QApplication and runs each private slot as a test, with init before it
// and cleanup after it.
QTEST_MAIN(tavlin::app::test::BestTest)
#include "best_test.moc"
