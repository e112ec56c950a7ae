// The application shell: the menu bar, the edit items on the focused field, About and
// Preferences with their shared windows, the options window, Quit from any window.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "app/application.h"
#include "app/controlwidgets.h"
#include "apptest.h"
#include "model/appinfo.h"

namespace tavlin::app::test {

namespace {

// The maker's address as a QString, built once from the string_view with its explicit length.
const QString kAddress =
    QString::fromUtf8(kMakerAddress.data(), static_cast<qsizetype>(kMakerAddress.size()));

// Deletes the windows that closed (they delete themselves on the next event loop pass).
void FlushClosedWindows() {
  // Outside a running event loop, processEvents alone does not deliver DeferredDelete events, so
  // they are sent explicitly first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Opens a combo box's list and clicks row `row`, as a person picks a row.
void PickRow(QComboBox* combo, int row) {
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  // The popup must be shown before its item rectangles mean anything.
  QVERIFY(QTest::qWaitForWindowExposed(view->window()));
  const QModelIndex index = view->model()->index(row, combo->modelColumn());
  // Scrolls the row into view first, so that its visual rectangle lies inside the viewport that
  // receives the click.
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

// Exercises the menu bar, the edit items and the shared About and options windows through the App.
// The App's quit hook is replaced by a counter, so quitting can be observed without ending the
// test process.
class ShellTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<App> app_;
  // Counts calls of the quit hook in the current test; init resets it.
  int quits_ = 0;

  // Looks up a menu item by object name through MenuBar1.
  QAction* item(const char* name) { return app_->menuBar1()->item(QString::fromLatin1(name)); }

 private slots:
  void init() {
    app_ = std::make_unique<App>();
    quits_ = 0;
    // Replaces the real quit, so a Quit item or shortcut only increments the counter.
    app_->quit = [this] { ++quits_; };
    QVERIFY(Activate(app_->KbdCalcWIInstance()));
  }
  void cleanup() {
    app_.reset();
    // Windows closed during the test delete themselves later. Flushing here lets them go before
    // the next test builds a new App.
    FlushClosedWindows();
  }

  void applicationVersionTexts() {
    // Sets the application name and version on the application object, and the checks read them
    // back from it.
    DescribeApplication(*qApp);
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.6.1b"));
    QCOMPARE(LongVersionText(),
             QStringLiteral("Tavlin Keyboard Calculator 1.6.0b by https://tavlin.example"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Tavlin Keyboard Calculator"));
  }

  void menuBarItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    // An empty key sequence marks the items that have no shortcut.
    const QKeySequence none;
    QTest::addRow("FileMenu") << "FileMenu"
                              << "&File" << none;
    QTest::addRow("FileOpenDesign") << "FileOpenDesign"
                                    << "&Open Design..." << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::addRow("FileOpenRecent") << "FileOpenRecent"
                                    << "Open &Recent" << none;
    QTest::addRow("FileSaveDesign") << "FileSaveDesign"
                                    << "&Save Design" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::addRow("FileSaveDesignAs")
        << "FileSaveDesignAs"
        << "Save Design &As..." << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QTest::addRow("FilePreferences") << "FilePreferences"
                                     << "Preferences..." << none;
    QTest::addRow("FileQuit") << "FileQuit"
                              << "&Quit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::addRow("EditMenu") << "EditMenu"
                              << "&Edit" << none;
    QTest::addRow("EditUndo") << "EditUndo"
                              << "&Undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
    // Redo uses the platform's standard key binding instead of a fixed combination.
    QTest::addRow("EditRedo") << "EditRedo"
                              << "&Redo" << QKeySequence(QKeySequence::Redo);
    QTest::addRow("EditCut") << "EditCut"
                             << "Cu&t" << QKeySequence(Qt::CTRL | Qt::Key_X);
    QTest::addRow("EditCopy") << "EditCopy"
                              << "&Copy" << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::addRow("EditPaste") << "EditPaste"
                               << "&Paste" << QKeySequence(Qt::CTRL | Qt::Key_V);
    QTest::addRow("EditClear") << "EditClear"
                               << "&Delete" << none;
    QTest::addRow("EditSelectAll") << "EditSelectAll"
                                   << "Select &All" << QKeySequence(Qt::CTRL | Qt::Key_A);
    QTest::addRow("DesignMenu") << "DesignMenu"
                                << "&Design" << none;
    QTest::addRow("DesignFindBestValues")
        << "DesignFindBestValues"
        << "Find Best Values" << QKeySequence(Qt::CTRL | Qt::Key_B);
    QTest::addRow("DesignShowADMap") << "DesignShowADMap"
                                     << "Show A/D &Map" << none;
    QTest::addRow("DesignVerify") << "DesignVerify"
                                  << "&Verify Design..." << none;
    QTest::addRow("DesignTwoKeys") << "DesignTwoKeys"
                                   << "&Two Keys at Once..." << none;
    QTest::addRow("HelpMenu") << "HelpMenu"
                              << "Help" << none;
    QTest::addRow("HelpAboutTavlinKeyboard") << "HelpAboutTavlinKeyboard"
                                             << "About Tavlin Keyboard" << none;
  }
  void menuBarItems() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QAction* action = app_->menuBar1()->item(name);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), text);
    // Comparing with the empty sequence also checks that items without a shortcut have none.
    QCOMPARE(action->shortcut(), shortcut);
    QVERIFY(action->isVisible());
  }

  void menusHoldTheirItemsInOrder() {
    const QList<QAction*> menus = app_->menuBar1()->actions();
    QStringList menuNames;
    for (QAction* a : menus) menuNames << a->objectName();
    QCOMPARE(menuNames, (QStringList{"FileMenu", "EditMenu", "DesignMenu", "HelpMenu"}));
    QStringList edit;
    for (QAction* a : item("EditMenu")->menu()->actions()) edit << a->objectName();
    // UntitledMenu1 and UntitledMenu0 are the separators between the groups.
    QCOMPARE(edit, (QStringList{"EditUndo", "EditRedo", "UntitledMenu1", "EditCut", "EditCopy",
                                "EditPaste", "EditClear", "UntitledMenu0", "EditSelectAll"}));
    QVERIFY(item("UntitledMenu0")->isSeparator());
    // AboutRole lets Qt move the item into the application menu on macOS.
    QCOMPARE(item("HelpAboutTavlinKeyboard")->menuRole(), QAction::AboutRole);
  }

  void editItemsFollowTheFocusedField() {
    LayoutWindow* w = app_->KbdCalcWIInstance();
    auto* rows = Find<QLineEdit>(w, QStringLiteral("NumRowEF"));
    QTest::mouseClick(rows, Qt::LeftButton);
    // The click may leave text selected. Deselecting makes Cut start out disabled, while Select
    // All stays available.
    rows->deselect();
    QVERIFY(!item("EditCut")->isEnabled());
    QVERIFY(item("EditSelectAll")->isEnabled());
    QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(item("EditCut")->isEnabled());
    QVERIFY(item("EditCopy")->isEnabled());
    // A read-only output field can be copied from, not cut.
    auto* volts = Find<QLineEdit>(w, QStringLiteral("ADOutputVoltageEF"));
    // Puts text into the read-only field through the design model, since it cannot be typed into.
    app_->design().setText("ADOutputVoltageEF", "1.2345");
    QTest::mouseClick(volts, Qt::LeftButton);
    volts->selectAll();
    QVERIFY(item("EditCopy")->isEnabled());
    // A read-only field can be copied from, but not cut from or pasted into.
    QVERIFY(!item("EditCut")->isEnabled());
    QVERIFY(!item("EditPaste")->isEnabled());
  }

  void editMenuOnTheFocusedFieldRaisesItsChangeHandler() {
    LayoutWindow* w = app_->KbdCalcWIInstance();
    auto* rows = Find<QLineEdit>(w, QStringLiteral("NumRowEF"));
    QTest::mouseClick(rows, Qt::LeftButton);
    item("EditSelectAll")->trigger();
    // The start design has 3 rows.
    QCOMPARE(rows->selectedText(), QStringLiteral("3"));
    QGuiApplication::clipboard()->setText(QStringLiteral("4"));
    QVERIFY(item("EditPaste")->isEnabled());
    // A paste through the menu goes through the field's change handler, like typing: rows going
    // from 3 to 4 redraws KeyCA(32) as a key at once, while the design's MaxRow keeps 3.
    item("EditPaste")->trigger();
    QCOMPARE(rows->text(), QStringLiteral("4"));
    QCOMPARE(Find<KeyCanvas>(w, QStringLiteral("KeyCA(32)"))->picture(), Picture::KeySwitch);
    QCOMPARE(app_->design().MaxRow, 3);

    // Undo restores "3", and the handler blanks KeyCA(32) again.
    item("EditUndo")->trigger();
    QCOMPARE(rows->text(), QStringLiteral("3"));
    QCOMPARE(Find<KeyCanvas>(w, QStringLiteral("KeyCA(32)"))->picture(), Picture::qqqqq);

    item("EditSelectAll")->trigger();
    // Cut puts the old text on the clipboard and empties the field. With no rows, KeyCA(56), a key
    // at start, turns blank too.
    item("EditCut")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("3"));
    QCOMPARE(app_->design().text("NumRowEF"), "");
    QCOMPARE(Find<KeyCanvas>(w, QStringLiteral("KeyCA(56)"))->picture(), Picture::qqqqq);

    QTest::keyClicks(rows, QStringLiteral("2"));
    item("EditSelectAll")->trigger();
    // Delete empties the selection without using the clipboard.
    item("EditClear")->trigger();
    QCOMPARE(app_->design().text("NumRowEF"), "");
  }

  void aboutTwiceGivesOneWindow() {
    item("HelpAboutTavlinKeyboard")->trigger();
    // The second trigger reuses the open window instead of opening a second one.
    item("HelpAboutTavlinKeyboard")->trigger();
    FlushClosedWindows();
    QCOMPARE(VisibleWindows(QStringLiteral("AboutTavlin")), 1);
    LayoutWindow* about = app_->AboutTavlinInstance();
    QCOMPARE(Text(about, QStringLiteral("TextField1")), kAddress);
    QCOMPARE(about->windowTitle(), QStringLiteral("About Tavlin Keyboard"));
    // The same version text as tavlin-kbd --version.
    QCOMPARE(Text(about, QStringLiteral("VersionST")),
             QString::fromUtf8(kVersionText.data(), static_cast<qsizetype>(kVersionText.size())));
  }

  void aboutAfterClosingOpensAFreshWindow() {
    item("HelpAboutTavlinKeyboard")->trigger();
    // A QPointer becomes null once the window is deleted, which shows that closing the window
    // destroyed it.
    QPointer<LayoutWindow> first = app_->AboutTavlinInstance();
    auto* link = Find<QLineEdit>(first, QStringLiteral("TextField1"));
    QTest::mouseClick(link, Qt::LeftButton);
    first->close();
    FlushClosedWindows();
    QVERIFY(first == nullptr);
    QCOMPARE(VisibleWindows(QStringLiteral("AboutTavlin")), 0);
    // After the old window is gone, the item builds a new window with the address again.
    item("HelpAboutTavlinKeyboard")->trigger();
    QCOMPARE(VisibleWindows(QStringLiteral("AboutTavlin")), 1);
    QCOMPARE(Text(app_->AboutTavlinInstance(), QStringLiteral("TextField1")), kAddress);
  }

  // The About window closes from inside: its Close button, Escape, and Return (Close is its
  // default button), also while the link field has the focus.
  void aboutClosesFromInside_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("close button") << "close button";
    QTest::addRow("escape") << "escape";
    QTest::addRow("escape in the link field") << "escape in the link field";
    QTest::addRow("return") << "return";
  }

  void aboutClosesFromInside() {
    QFETCH(QString, how);
    item("HelpAboutTavlinKeyboard")->trigger();
    QPointer<LayoutWindow> about = app_->AboutTavlinInstance();
    QVERIFY(Activate(about));
    auto* close = Find<QPushButton>(about, QStringLiteral("CloseAboutPB"));
    QVERIFY(close != nullptr);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // Each way must delete the window, not merely hide it, so that the next About opens a fresh
    // one.
    if (how == "close button") {
      QTest::mouseClick(close, Qt::LeftButton);
    } else if (how == "escape") {
      QTest::keyClick(about, Qt::Key_Escape);
    } else if (how == "escape in the link field") {
      auto* link = Find<QLineEdit>(about, QStringLiteral("TextField1"));
      QTest::mouseClick(link, Qt::LeftButton);
      QTest::keyClick(link, Qt::Key_Escape);
    } else {
      QTest::keyClick(about, Qt::Key_Return);
    }
    FlushClosedWindows();
    QVERIFY(about == nullptr);
    QCOMPARE(VisibleWindows(QStringLiteral("AboutTavlin")), 0);
  }

  // Whatever the user does to the link field, the address stays, selected.
  void aboutLinkFieldKeepsTheAddress_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("typing") << "typing";
    QTest::addRow("paste key") << "paste key";
    QTest::addRow("edit menu paste") << "edit menu paste";
    QTest::addRow("delete all") << "delete all";
    QTest::addRow("backspace") << "backspace";
  }
  void aboutLinkFieldKeepsTheAddress() {
    QFETCH(QString, how);
    item("HelpAboutTavlinKeyboard")->trigger();
    LayoutWindow* about = app_->AboutTavlinInstance();
    QVERIFY(Activate(about));
    auto* link = Find<QLineEdit>(about, QStringLiteral("TextField1"));
    QTest::mouseClick(link, Qt::LeftButton);
    // The clipboard holds a different address, so a paste that went through would show up in the
    // text.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://elsewhere.example"));
    if (how == QLatin1String("typing")) {
      QTest::keyClicks(link, QStringLiteral("abc"));
    } else if (how == QLatin1String("paste key")) {
      QTest::keyClick(link, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("edit menu paste")) {
      item("EditPaste")->trigger();
    } else if (how == QLatin1String("delete all")) {
      item("EditSelectAll")->trigger();
      item("EditClear")->trigger();
    } else {
      QTest::keyClick(link, Qt::Key_End);
      QTest::keyClick(link, Qt::Key_Backspace);
    }
    // Every kind of edit leaves the address in place, with all of it selected.
    QCOMPARE(link->text(), kAddress);
    QCOMPARE(link->selectedText(), kAddress);
    // It can still be copied.
    item("EditCopy")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), kAddress);
  }

  void preferencesTwiceGivesOneWindow() {
    item("FilePreferences")->trigger();
    item("FilePreferences")->trigger();
    FlushClosedWindows();
    QCOMPARE(VisibleWindows(QStringLiteral("CodeGeneratorWI")), 1);
    // A second Preferences trigger leaves exactly one options window.
    QCOMPARE(app_->CodeGeneratorWIInstance()->windowTitle(),
             QStringLiteral("Code Generator Options"));
  }

  void openingTheOptionsWindowAppliesNothing() {
    KbdCalcWI& design = app_->design();
    item("FilePreferences")->trigger();
    // The design keeps its start types and the #define keyword for constants, so merely opening
    // the window writes nothing back.
    QCOMPARE(design.DataTypeFromAD, "int");
    QCOMPARE(design.KeyCodeReturnType, "char");
    QCOMPARE(design.ConstantKeyword, "  #define");
    // It shows the types the generator writes.
    LayoutWindow* options = app_->CodeGeneratorWIInstance();
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("ADTypeCB"))->currentText(),
             QStringLiteral("int"));
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("KeyCodeReturnTypeCB"))->currentText(),
             QStringLiteral("char"));
  }

  void optionsWindowWritesTheDesignAndReopensShowingIt() {
    KbdCalcWI& design = app_->design();
    item("FilePreferences")->trigger();
    LayoutWindow* options = app_->CodeGeneratorWIInstance();
    QVERIFY(Activate(options));

    // A radio button writes to the design as soon as it is clicked. ConstantInt sets the limit
    // keyword, the line delimiter and the " = " operator together.
    QTest::mouseClick(Find<QRadioButton>(options, QStringLiteral("ConstantInt")), Qt::LeftButton);
    QCOMPARE(design.ConstantKeyword, "  const unsigned int");
    QCOMPARE(design.ConstantLineDelimiter, ";");
    QCOMPARE(design.ConstantAssignmentOperator, " = ");
    QVERIFY(!Find<QRadioButton>(options, QStringLiteral("DefineRB"))->isChecked());
    // The key code group is independent and decides the shared assignment operator last.
    QTest::mouseClick(Find<QRadioButton>(options, QStringLiteral("ConstantUint8RB1")),
                      Qt::LeftButton);
    QCOMPARE(design.ConstantKeycodeKeyword, "  static const uint8");
    QVERIFY(Find<QRadioButton>(options, QStringLiteral("ConstantInt"))->isChecked());
    QTest::mouseClick(Find<QRadioButton>(options, QStringLiteral("DefineRB1")), Qt::LeftButton);
    // The key code group is clicked after the limit group, so its " " operator overwrites the
    // design's shared ConstantAssignmentOperator.
    QCOMPARE(design.ConstantAssignmentOperator, " ");
    // The generator takes each group's own operator.
    QCOMPARE(design.ReadCodeStyle().limits->assignment, " = ");
    QCOMPARE(design.ReadCodeStyle().keyCodes->assignment, " ");

    // Row 6, the last of the seven entries, is uint24.
    PickRow(Find<QComboBox>(options, QStringLiteral("KeyCodeReturnTypeCB")), 6);
    QCOMPARE(design.KeyCodeReturnType, "uint24");
    auto* adType = Find<QComboBox>(options, QStringLiteral("ADTypeCB"));
    // A typed type that is not in the list is stored in the design as typed.
    TypeOver(adType->lineEdit(), QStringLiteral("uint32_t"));
    QCOMPARE(design.DataTypeFromAD, "uint32_t");
    QCOMPARE(adType->currentText(), QStringLiteral("uint32_t"));

    // PushButton1 here is the options window's own button; pressing it closes and deletes the
    // window.
    QTest::mouseClick(Find<QAbstractButton>(options, QStringLiteral("PushButton1")),
                      Qt::LeftButton);
    FlushClosedWindows();
    QCOMPARE(VisibleWindows(QStringLiteral("CodeGeneratorWI")), 0);

    item("FilePreferences")->trigger();
    // The reopened window is a new one, so the checked buttons and combo texts it shows must come
    // from the design's current values.
    options = app_->CodeGeneratorWIInstance();
    QVERIFY(!Find<QRadioButton>(options, QStringLiteral("DefineRB"))->isChecked());
    QVERIFY(Find<QRadioButton>(options, QStringLiteral("ConstantInt"))->isChecked());
    QVERIFY(Find<QRadioButton>(options, QStringLiteral("DefineRB1"))->isChecked());
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("ADTypeCB"))->currentText(),
             QStringLiteral("uint32_t"));
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("KeyCodeReturnTypeCB"))->currentText(),
             QStringLiteral("uint24"));
    // The picked entry is matched back to its list row (6), not just shown as text.
    QCOMPARE(Find<QComboBox>(options, QStringLiteral("KeyCodeReturnTypeCB"))->currentIndex(), 6);
    QCOMPARE(design.ConstantKeyword, "  const unsigned int");
    QCOMPARE(design.KeyCodeReturnType, "uint24");
    QCOMPARE(design.DataTypeFromAD, "uint32_t");
  }

  void quitFromAnyWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addRow("design") << "KbdCalcWI";
    QTest::addRow("about") << "AboutTavlin";
    QTest::addRow("options") << "CodeGeneratorWI";
  }
  void quitFromAnyWindow() {
    QFETCH(QString, window);
    // The design window is the default target; the About and options windows replace it for their
    // rows.
    LayoutWindow* target = app_->KbdCalcWIInstance();
    if (window == QLatin1String("AboutTavlin")) target = app_->AboutTavlinInstance();
    if (window == QLatin1String("CodeGeneratorWI")) target = app_->CodeGeneratorWIInstance();
    QVERIFY(Activate(target));
    // Ctrl+Q must reach the quit hook from whichever window is active, exactly once.
    QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quits_, 1);
  }

  void closingTheDesignWindowQuits() {
    // Closing the design window calls the quit hook once.
    app_->KbdCalcWIInstance()->close();
    QCOMPARE(quits_, 1);
  }
};

}  // namespace tavlin::app::test

// Runs each private slot as a test, with init and cleanup around each one.
QTEST_MAIN(tavlin::app::test::ShellTest)
#include "shell_test.moc"
