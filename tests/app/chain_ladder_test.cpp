// The chain ladder in the desktop program: the Design menu's item switches the wiring, the
// matrix's resistor fields give way to the chain's table, Find Resistor Values fills it, an edit
// in the table is the design's (and one step of Undo), and the results turn stale.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "app/application.h"
#include "apptest.h"

namespace tavlin::app::test {

class ChainLadderTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<App> app_;

  QAction* item(const char* name) { return app_->menuBar1()->item(QString::fromLatin1(name)); }
  KbdCalcWI& design() { return app_->design(); }
  LayoutWindow* window() { return app_->KbdCalcWIInstance(); }

  // 10 bits, +-1 count, 10k: the start grid's six keys wired one by one, values found.
  void foundChain() {
    TypeOver(Find<QLineEdit>(window(), "ADResEF"), "10");
    TypeOver(Find<QLineEdit>(window(), "ADAccEF"), "1");
    TypeOver(Find<QLineEdit>(window(), "ADMaxImpEF"), "10k");
    item("DesignChainLadder")->trigger();
    QTest::mouseClick(Find<QPushButton>(window(), "PushButton1"), Qt::LeftButton);
    QCoreApplication::processEvents();
  }

 private slots:
  void init() { app_ = std::make_unique<App>(); }
  void cleanup() {
    app_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  void menuItemSwitchesBetweenTheMatrixFieldsAndTheChainTable() {
    QAction* chain = item("DesignChainLadder");
    QVERIFY(chain->isCheckable());
    QVERIFY(!chain->isChecked());
    QVERIFY(app_->chainWindow() == nullptr);
    QVERIFY(Find<QLineEdit>(window(), "HiSideREF(1)")->isVisibleTo(window()));

    chain->trigger();
    QVERIFY(chain->isChecked());
    QVERIFY(design().ChainLadder());
    QVERIFY(app_->chainWindow() != nullptr);
    QVERIFY(app_->chainWindow()->isVisible());
    QVERIFY(!Find<QLineEdit>(window(), "HiSideREF(1)")->isVisibleTo(window()));
    QVERIFY(!Find<QLineEdit>(window(), "LoSideREF(0)")->isVisibleTo(window()));
    // The window's own controls are as they were: the dump stays the matrix's.
    QVERIFY(design().ui.at("HiSideREF", 1).visible);

    // Undo puts the matrix back, with its fields.
    item("EditUndo")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!design().ChainLadder());
    QVERIFY(!chain->isChecked());
    QVERIFY(app_->chainWindow() == nullptr);
    QVERIFY(Find<QLineEdit>(window(), "HiSideREF(1)")->isVisibleTo(window()));
  }

  void findFillsTheTableAndAnEditIsTheDesigns() {
    foundChain();
    ChainTableWindow* chain = app_->chainWindow();
    QVERIFY(chain != nullptr);
    QTableWidget* table = chain->table();
    QCOMPARE(table->rowCount(), 6);
    long previousHigh = -1;
    for (int i = 0; i < 6; ++i) {
      const QString text = table->item(i, ChainTableWindow::ResistorCell)->text();
      QCOMPARE(text.toStdString(), design().chainTexts[static_cast<std::size_t>(i)]);
      QVERIFY(!text.isEmpty());
      QVERIFY(table->item(i, ChainTableWindow::KeyCell)->text().startsWith("KeyPad_"));
      // The windows rise down the chain, apart.
      const QStringList window =
          table->item(i, ChainTableWindow::WindowCell)->text().split(QStringLiteral(" .. "));
      QCOMPARE(window.size(), 2);
      QVERIFY(window[0].toLong() > previousHigh);
      previousHigh = window[1].toLong();
    }
    QCOMPARE(Text(window(), "WarningsST"),
             QStringLiteral("6 good keys and 0 keys with overlapping A/D ranges."));

    // An edit in the table: the design's chain, stale results, one step of Undo. One ohm
    // between the taps of keys 1 and 2 puts both in one window.
    const std::string before = design().chainTexts[2];
    table->item(2, ChainTableWindow::ResistorCell)->setText(QStringLiteral("1"));
    QCOMPARE(design().chainTexts[2], std::string("1"));
    QCoreApplication::processEvents();
    QCOMPARE(app_->staleResults()->note(), QString::fromLatin1(kStaleResultsNote));
    QVERIFY(table->item(1, ChainTableWindow::WindowCell)->text().contains("overlaps"));
    QVERIFY(table->item(2, ChainTableWindow::WindowCell)->text().contains("overlaps"));
    item("EditUndo")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(design().chainTexts[2], before);
    QCOMPARE(table->item(2, ChainTableWindow::ResistorCell)->text().toStdString(), before);

    if (qEnvironmentVariableIsSet("TAVLIN_CHAIN_SCREENSHOTS")) {
      const QString folder = qEnvironmentVariable("TAVLIN_CHAIN_SCREENSHOTS");
      chain->grab().save(folder + "/chain-table.png");
      window()->grab().save(folder + "/design-window-chain.png");
    }
  }
};

}  // namespace tavlin::app::test

QTEST_MAIN(tavlin::app::test::ChainLadderTest)
#include "chain_ladder_test.moc"
