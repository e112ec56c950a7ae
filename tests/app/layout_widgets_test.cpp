// The windows as drawn: every control of each layout table has exactly one widget with its id
// and its geometry in window content coordinates, no named widget is missing from the table, and
// the windows have the titles, sizes, title-bar buttons, pictures and keyboard order of the
// tables.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include <memory>
#include <set>

#include "app/application.h"
#include "app/controlwidgets.h"
#include "app/pictures.h"
#include "apptest.h"

namespace tavlin::app::test {

// Checks three windows against their WindowLayout tables. The data-driven tests run once for each
// window class through windowRows. The other tests look at single controls of the design window,
// the About window or the options window.
class LayoutWidgetsTest : public QObject {
  Q_OBJECT

 private:
  // Recreated for each test, so a window reflects only its table and the start design.
  std::unique_ptr<App> app_;

  // The window of the table named by the current data row.
  LayoutWindow* window(const QString& className) {
    // Any name other than the first two gives the About window, so a misspelled row name would
    // silently test About.
    if (className == QLatin1String("KbdCalcWI")) return app_->KbdCalcWIInstance();
    if (className == QLatin1String("CodeGeneratorWI")) return app_->CodeGeneratorWIInstance();
    return app_->AboutTavlinInstance();
  }

  // Shared data function; each row name equals the window's class name.
  static void windowRows() {
    QTest::addColumn<QString>("className");
    QTest::addRow("KbdCalcWI") << QStringLiteral("KbdCalcWI");
    QTest::addRow("CodeGeneratorWI") << QStringLiteral("CodeGeneratorWI");
    QTest::addRow("AboutTavlin") << QStringLiteral("AboutTavlin");
  }

 private slots:
  void init() { app_ = std::make_unique<App>(); }
  void cleanup() { app_.reset(); }

  void everyTableControlHasOneWidgetWithItsGeometry_data() { windowRows(); }
  void everyTableControlHasOneWidgetWithItsGeometry() {
    QFETCH(QString, className);
    LayoutWindow* w = window(className);
    // Waits until the window is shown, so layout and geometry are final before they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const WindowLayout& layout = w->layout();
    QVERIFY(!layout.controls.empty());
    for (const Control& c : layout.controls) {
      const QString id = QString::fromStdString(c.id());
      // findChildren searches the whole widget tree below content, so a duplicate id nested in a
      // group box is counted too.
      const QList<QWidget*> named = w->content()->findChildren<QWidget*>(id);
      QVERIFY2(named.size() == 1,
               qPrintable(QStringLiteral("%1: %2 widgets").arg(id).arg(named.size())));
      QWidget* widget = named.front();
      // mapTo converts the widget's origin into content coordinates through every parent in
      // between, such as a group box, which is how the table gives positions.
      const QRect inWindow(widget->mapTo(w->content(), QPoint(0, 0)), widget->size());
      QVERIFY2(inWindow == QRect(c.left, c.top, c.width, c.height),
               qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                              .arg(id)
                              .arg(inWindow.x())
                              .arg(inWindow.y())
                              .arg(inWindow.width())
                              .arg(inWindow.height())));
      if (c.kind == ControlKind::Line) {
        // A Line control must be drawn by a LineWidget. Its endpoints are relative to the widget,
        // so the widget's top-left is added before comparing them with the table's x1,y1 and
        // x2,y2.
        auto* line = qobject_cast<LineWidget*>(widget);
        QVERIFY(line != nullptr);
        QCOMPARE(line->from() + inWindow.topLeft(), QPoint(c.x1, c.y1));
        QCOMPARE(line->to() + inWindow.topLeft(), QPoint(c.x2, c.y2));
      }
    }
  }

  void noNamedWidgetOutsideTheTable_data() { windowRows(); }
  void noNamedWidgetOutsideTheTable() {
    QFETCH(QString, className);
    LayoutWindow* w = window(className);
    std::set<QString> ids;
    // A set of the table's ids, for lookups by name.
    for (const Control& c : w->layout().controls) ids.insert(QString::fromStdString(c.id()));
    int named = 0;
    for (QWidget* widget : w->content()->findChildren<QWidget*>()) {
      const QString name = widget->objectName();
      // Qt's own parts of composite widgets carry names beginning with "qt_".
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
      ++named;
      // Every named widget must be in the table.
      QVERIFY2(ids.count(name) == 1, qPrintable(name));
    }
    // The count closes the check in the other direction. For example, 40 ids with 41 named widgets
    // means a duplicate name or an extra widget.
    QCOMPARE(named, static_cast<int>(ids.size()));
  }

  void windowHasTitleSizeAndButtons_data() { windowRows(); }
  void windowHasTitleSizeAndButtons() {
    QFETCH(QString, className);
    LayoutWindow* w = window(className);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const WindowLayout& layout = w->layout();
    QCOMPARE(w->objectName(), className);
    QCOMPARE(w->windowTitle(), QString::fromStdString(layout.title));
    // The content area, not the frame, has the table's size, because window decorations differ by
    // platform.
    QCOMPARE(w->content()->size(), QSize(layout.width, layout.height));
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowFullscreenButtonHint));
    // A resizable window must allow some range of sizes. A fixed window has equal minimum and
    // maximum sizes.
    if (layout.resizable) {
      QVERIFY(w->minimumSize() != w->maximumSize());
    } else {
      QCOMPARE(w->minimumSize(), w->maximumSize());
    }
  }

  void designWindowShowsTheMenuBar() {
    LayoutWindow* w = app_->KbdCalcWIInstance();
    // The design window shows the application's single MenuBar1.
    QCOMPARE(w->menuBar(), app_->menuBar1());
    QCOMPARE(w->menuBar()->objectName(), QStringLiteral("MenuBar1"));
  }

  void appearanceFollowsTheTable() {
    LayoutWindow* w = app_->KbdCalcWIInstance();
    auto* delta = Find<QLineEdit>(w, QStringLiteral("DeltaEF"));
    QVERIFY(!delta->hasFrame());
    QVERIFY(!delta->isReadOnly());
    QCOMPARE(
        delta->toolTip(),
        QStringLiteral("This shows the worst case difference between the last two key presses."));
    auto* voltage = Find<QLineEdit>(w, QStringLiteral("ADOutputVoltageEF"));
    QVERIFY(voltage->isReadOnly());
    QVERIFY(!voltage->hasFrame());
    QCOMPARE(Find<QLineEdit>(w, QStringLiteral("ContactREF"))->placeholderText(),
             QStringLiteral("Maximum resistance of the key switch."));
    auto* name = Find<QLineEdit>(w, QStringLiteral("KeyNameEF(56)"));
    // The table's font sizes are pixel sizes, which keeps them independent of screen resolution.
    QCOMPARE(name->font().pixelSize(), 8);
    QCOMPARE(name->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(name->palette().color(QPalette::Base), QColor(254, 255, 248));
    QVERIFY(!name->hasFrame());
    auto* warnings = Find<QLabel>(w, QStringLiteral("WarningsST"));
    QCOMPARE(warnings->font().pixelSize(), 11);
    QVERIFY(warnings->wordWrap());
    QCOMPARE(warnings->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(Find<QLabel>(w, QStringLiteral("StaticText2"))->text(),
             QStringLiteral("A/D accuracy  \u00b1:"));
    QCOMPARE(Find<QLabel>(w, QStringLiteral("Ohm1"))->text(), QStringLiteral("\u03a9"));
    QVERIFY(Find<QLabel>(w, QStringLiteral("ContactResistance"))->alignment() & Qt::AlignRight);
    // WorstST starts hidden.
    QVERIFY(!Find<QLabel>(w, QStringLiteral("WorstST"))->isVisible());
    QCOMPARE(Find<QGroupBox>(w, QStringLiteral("OptimizeGB"))->title(),
             QStringLiteral("Optimize for:"));
    QCOMPARE(Find<QAbstractButton>(w, QStringLiteral("CheckPB"))->text(), QStringLiteral("Check"));
    // The key canvases take no focus, so Tab passes over the key grid.
    QVERIFY(Find<KeyCanvas>(w, QStringLiteral("KeyCA(0)"))->focusPolicy() == Qt::NoFocus);
  }

  void ladderLinesAreDarkRed() {
    LayoutWindow* w = app_->KbdCalcWIInstance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // grab renders the content, so pixel colours can be read back without depending on a screen
    // capture.
    const QImage image = w->content()->grab().toImage();
    int lines = 0;
    for (const Control& c : w->layout().controls) {
      if (c.kind != ControlKind::Line) continue;
      ++lines;
      // The middle of the stroke; the ground symbol's slanted lines at their end points.
      const QPoint probe = c.x1 == c.x2 || c.y1 == c.y2
                               ? QPoint((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2)
                               : QPoint(c.x2, c.y2);
      QCOMPARE(image.pixelColor(probe), QColor(190, 38, 30));
    }
    // The table holds exactly 38 Line controls.
    QCOMPARE(lines, 38);
  }

  void keyPicturesAreSharedAndDistinct() {
    // PicturePixmap returns a reference to one cached pixmap per picture. The same address on a
    // second call proves that it is reused.
    const QPixmap& blank = PicturePixmap(Picture::qqqqq);
    const QPixmap& key = PicturePixmap(Picture::KeySwitch);
    const QPixmap& hilite = PicturePixmap(Picture::KeySwitchHiLite);
    for (const QPixmap* p : {&blank, &key, &hilite}) QCOMPARE(p->size(), QSize(70, 40));
    QVERIFY(blank.toImage() != key.toImage());
    QVERIFY(key.toImage() != hilite.toImage());
    QVERIFY(blank.toImage() != hilite.toImage());
    QCOMPARE(&PicturePixmap(Picture::KeySwitch), &key);

    LayoutWindow* w = app_->KbdCalcWIInstance();
    // Six keys at start, the other 58 positions blank; one pixmap object per picture.
    for (int k = 0; k < 64; ++k) {
      auto* canvas = Find<KeyCanvas>(w, QStringLiteral("KeyCA(%1)").arg(k));
      // The six start keys are two neighbouring positions in each of three rows of eight.
      const bool isKey = k == 40 || k == 41 || k == 48 || k == 49 || k == 56 || k == 57;
      // Compares pointers, so each canvas must hold the shared pixmap itself, not a copy of it.
      QCOMPARE(canvas->pixmap(), isKey ? &key : &blank);
    }
  }

  void tabKeyVisitsTheInputsInOrder() {
    LayoutWindow* w = app_->KbdCalcWIInstance();
    QVERIFY(Activate(w));
    const QStringList order = {"ContactREF", "NumColEF",   "NumRowEF",   "EVoltageEF", "ADResEF",
                               "ADAccEF",    "ADMaxImpEF", "SeriesPU",   "RPercent",   "TempMaxEF",
                               "TempMinEF",  "RTempCoEF",  "PushButton1"};
    // "Find Resistor Values" takes the focus only when enabled; enable it through the model.
    app_->design().ui.setEnabled(app_->design().ui.at("PushButton1"), true);
    // Starts the walk at the first input. Each Tab must move to the next name, so the loop begins
    // at index 1.
    w->controlWidget("ContactREF")->setFocus(Qt::MouseFocusReason);
    for (qsizetype i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
  }

  void aboutLinkFieldIsSkippedByTab() {
    LayoutWindow* about = app_->AboutTavlinInstance();
    // ClickFocus lets the link field be clicked into and selected, while Tab passes over it.
    QCOMPARE(about->controlWidget("TextField1")->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(Find<QLineEdit>(about, QStringLiteral("TextField1"))->font().pixelSize(), 10);
  }

  void optionsComboBoxesAreEditableWithoutCompletion() {
    LayoutWindow* options = app_->CodeGeneratorWIInstance();
    for (const char* id : {"ADTypeCB", "KeyCodeReturnTypeCB"}) {
      auto* combo = Find<QComboBox>(options, QString::fromLatin1(id));
      QVERIFY(combo->isEditable());
      // With no completer, a typed type name is kept as typed and is not completed to a listed
      // entry.
      QVERIFY(combo->completer() == nullptr);
      QCOMPARE(combo->count(), 7);
    }
    // They show the types in effect: the design starts with int for the A/D value and char
    // for the key code.
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("ADTypeCB"))->currentText(),
             QStringLiteral("int"));
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("KeyCodeReturnTypeCB"))->currentText(),
             QStringLiteral("char"));
  }
};

}  // namespace tavlin::app::test

QTEST_MAIN(tavlin::app::test::LayoutWidgetsTest)
#include "layout_widgets_test.moc"
