// The design window driven through its widgets the way a person uses it: typing into fields,
// clicking and right-clicking keys, choosing radio buttons, pressing the buttons, answering the
// save dialog.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/controlwidgets.h"
#include "app/pictures.h"
#include "app/staleresults.h"
#include "apptest.h"
#include "codegen/export.h"

namespace tavlin::app::test {

namespace {

// The six keys of the start grid of 3 rows by 2 columns. These indices fit `(7 - row) * 8 +
// column`, as the tests' own notes show: 56 is row 0, column 0, and 41 is row 2, column 1.
constexpr int kStartKeys[] = {40, 41, 48, 49, 56, 57};

// Linear search over the six start keys.
bool IsStartKey(int k) {
  for (int s : kStartKeys) {
    if (s == k) return true;
  }
  return false;
}

// Builds the object name of a field in an indexed group, for example `Id("HiSideREF", 1)` gives
// `"HiSideREF(1)"`, the same text some tests spell out literally.
QString Id(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace

class DesignWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<App> app_;
  // Points into the window owned by `app_`. It is reset to null in `cleanup` along with `app_`.
  LayoutWindow* w_ = nullptr;

  QLineEdit* field(const QString& id) { return Find<QLineEdit>(w_, id); }
  QLineEdit* field(const char* id) { return field(QString::fromLatin1(id)); }
  QAbstractButton* button(const char* id) {
    return Find<QAbstractButton>(w_, QString::fromLatin1(id));
  }
  Picture shownPicture(int k) { return Find<KeyCanvas>(w_, Id("KeyCA", k))->picture(); }
  // Uses `isVisible`, which is only true once the window is shown. This is why `init` requires
  // `Activate` to succeed.
  bool nameShown(int k) { return field(Id("KeyNameEF", k))->isVisible(); }
  // The tests read meaning from this colour: grey (153, 153, 153) for a value that is no longer an
  // input, red for an invalid entry, black for a valid input.
  QColor textColor(const QString& id) { return field(id)->palette().color(QPalette::Text); }

  // The inputs that the search needs, typed in; the search button then is enabled.
  void typeConverterData() {
    // `TypeOver` enters the text as typed keystrokes, so the field's edit handling runs as it
    // would for a person.
    TypeOver(field("ADResEF"), QStringLiteral("10"));
    TypeOver(field("ADAccEF"), QStringLiteral("1"));
    TypeOver(field("ADMaxImpEF"), QStringLiteral("10k"));
  }

  // Resistor values for two columns of three rows, typed into the ladder fields.
  void typeLadder(const QString& top, const QString& column, const QString& row0,
                  const QString& row1) {
    TypeOver(field(Id("HiSideREF", 0)), top);
    TypeOver(field(Id("HiSideREF", 1)), column);
    TypeOver(field(Id("LoSideREF", 0)), row0);
    TypeOver(field(Id("LoSideREF", 1)), row1);
  }

 private slots:
  void init() {
    app_ = std::make_unique<App>();
    w_ = app_->KbdCalcWIInstance();
    // Every test needs a shown, active window for visibility, focus and key clicks to behave, so a
    // failure here stops the test.
    QVERIFY(Activate(w_));
  }
  void cleanup() {
    app_.reset();
    w_ = nullptr;
  }

  void startState() {
    // There are 64 key canvases, an 8 by 8 grid. Only the six start keys show a switch and a name
    // field.
    for (int k = 0; k < 64; ++k) {
      QCOMPARE(shownPicture(k), IsStartKey(k) ? Picture::KeySwitch : Picture::qqqqq);
      QCOMPARE(nameShown(k), IsStartKey(k));
    }
    QCOMPARE(field(Id("KeyNameEF", 56))->text(), QStringLiteral("KeyPad_0"));
    QCOMPARE(field(Id("KeyNameEF", 41))->text(), QStringLiteral("KeyPad_5"));
    QVERIFY(!button("PushButton1")->isEnabled());
    QVERIFY(!button("GenCodePB")->isEnabled());
    QVERIFY(button("CheckPB")->isEnabled());
    QCOMPARE(Find<QComboBox>(w_, QStringLiteral("SeriesPU"))->currentText(), QStringLiteral("E96"));
    QVERIFY(button("MinNumValRB")->isChecked());
    QCOMPARE(button("MinNumValRB")->text(), QStringLiteral("Minimum number of values"));
    QVERIFY(!button("MaxDistRB")->isChecked());
    // The empty fourth high-side field holds a single space, not an empty string.
    QCOMPARE(field(Id("HiSideREF", 3))->text(), QStringLiteral(" "));
    QCOMPARE(field("NumColEF")->text(), QStringLiteral("2"));
    QCOMPARE(field("NumRowEF")->text(), QStringLiteral("3"));
  }

  void typingFourRowsRebuildsTheGrid() {
    int rowEdits = 0;
    Control& rows = app_->design().ui.at("NumRowEF");
    // Counts the text-change notifications of the row-count control alone, to show that typing "4"
    // over "3" makes exactly one edit.
    app_->design().ui.subscribe([&](const Control& c, ControlProperty p) {
      if (&c == &rows && p == ControlProperty::Text) ++rowEdits;
    });
    TypeOver(field("NumRowEF"), QStringLiteral("4"));
    QCOMPARE(rowEdits, 1);  // one keystroke, one change event
    for (int k = 0; k < 64; ++k) {
      // Row 3 adds keys 32 and 33 to the start grid's six.
      const bool key = k == 32 || k == 33 || IsStartKey(k);
      QCOMPARE(shownPicture(k), key ? Picture::KeySwitch : Picture::qqqqq);
      QCOMPARE(nameShown(k), key);
    }
    QCOMPARE(field(Id("KeyNameEF", 56))->text(), QStringLiteral("KeyPad_0"));
    QCOMPARE(field(Id("KeyNameEF", 33))->text(), QStringLiteral("KeyPad_7"));
    // `MaxRow` and `MaxColumn` count from zero: 4 rows give 3 and 2 columns give 1.
    QCOMPARE(app_->design().MaxRow, 3);
    QCOMPARE(app_->design().MaxColumn, 1);
    QCOMPARE(field("NumRowEF")->text(), QStringLiteral("4"));
    // The resistor values no longer belong to the inputs.
    QCOMPARE(textColor(Id("HiSideREF", 1)), QColor(153, 153, 153));
    QCOMPARE(textColor(Id("LoSideREF", 0)), QColor(153, 153, 153));
  }

  void typingNineColumnsTurnsTheFieldRed() {
    TypeOver(field("NumColEF"), QStringLiteral("9"));
    // Nine columns is outside 2 to 8. The field turns red, the grid is not rebuilt and `MaxColumn`
    // stays 1.
    QCOMPARE(textColor(QStringLiteral("NumColEF")), QColor(255, 0, 0));
    for (int k = 0; k < 64; ++k)
      QCOMPARE(shownPicture(k), IsStartKey(k) ? Picture::KeySwitch : Picture::qqqqq);
    QCOMPARE(app_->design().MaxColumn, 1);
    QVERIFY(!button("PushButton1")->isEnabled());
    QCOMPARE(
        Text(w_, QStringLiteral("WarningsST")),
        QStringLiteral("Number of Columns must be from 2 to 8, Number of Rows must be from 1 to 8, "
                       "and A/D parameters must be filled in with positive numbers."));
    // A later valid size turns it black again and rebuilds.
    TypeOver(field("NumColEF"), QStringLiteral("3"));
    QCOMPARE(textColor(QStringLiteral("NumColEF")), QColor(0, 0, 0));
    // Key 58 is row 0, column 2, the first key of the new third column.
    QCOMPARE(shownPicture(58), Picture::KeySwitch);
  }

  void contextualClickBeyondTheTypedSizeSurvivesOneSizeEdit() {
    TypeOver(field("NumColEF"), QStringLiteral("4"));
    const int k = 22;  // row 5, column 6
    QCOMPARE(shownPicture(k), Picture::qqqqq);
    // A right-click outside the typed 4-column grid adds the key. It grows `MaxRow` and
    // `MaxColumn` to cover it and sets both flags that hold back a rebuild.
    ClickKey(w_, k, Qt::RightButton);
    QCOMPARE(shownPicture(k), Picture::KeySwitch);
    QVERIFY(nameShown(k));
    QVERIFY(app_->design().DisableKeyRedrawRow);
    QVERIFY(app_->design().DisableKeyRedrawCol);
    QCOMPARE(app_->design().MaxRow, 5);
    QCOMPARE(app_->design().MaxColumn, 6);
    // `HiSideREF(7)` is greyed once column 6 exists, since the hand-made grid no longer matches
    // the typed values.
    QCOMPARE(textColor(Id("HiSideREF", 7)), QColor(153, 153, 153));

    // The next edit of the rows keeps the hand-made grid and does not even colour "9" red.
    TypeOver(field("NumRowEF"), QStringLiteral("9"));
    // This edit only clears the row flag. It neither rebuilds the grid nor validates "9", and the
    // column flag stays set.
    QCOMPARE(textColor(QStringLiteral("NumRowEF")), QColor(0, 0, 0));
    QCOMPARE(shownPicture(k), Picture::KeySwitch);
    QVERIFY(!app_->design().DisableKeyRedrawRow);
    QVERIFY(app_->design().DisableKeyRedrawCol);
    // The one after it rebuilds.
    TypeOver(field("NumRowEF"), QStringLiteral("2"));
    QCOMPARE(shownPicture(k), Picture::qqqqq);
    QVERIFY(!nameShown(k));
    QCOMPARE(shownPicture(KeyPosition(1, 3)), Picture::KeySwitch);
  }

  void contextualClickOnAKeyRemovesItAndRenumbers() {
    // Removing `KeyPad_0` renumbers the keys after it. Key 48 becomes `KeyPad_0` and key 41 drops
    // from `KeyPad_5` to `KeyPad_4`.
    ClickKey(w_, 56, Qt::RightButton);  // row 0, column 0: KeyPad_0
    QCOMPARE(shownPicture(56), Picture::qqqqq);
    QVERIFY(!nameShown(56));
    QCOMPARE(field(Id("KeyNameEF", 48))->text(), QStringLiteral("KeyPad_0"));
    QCOMPARE(field(Id("KeyNameEF", 41))->text(), QStringLiteral("KeyPad_4"));
    // A second right-click puts it back.
    ClickKey(w_, 56, Qt::RightButton);
    QCOMPARE(shownPicture(56), Picture::KeySwitch);
    QVERIFY(nameShown(56));
  }

  void inspectionShowsTheWindowAndTheGapToThePreviousKey() {
    typeConverterData();
    typeLadder(QStringLiteral("10k"), QStringLiteral("3.3k"), QStringLiteral("1k"),
               QStringLiteral("1k"));
    ClickKey(w_, KeyPosition(1, 0), Qt::LeftButton);
    // The voltage of the inspected key is shown with four decimals.
    QCOMPARE(field("ADOutputVoltageEF")->text(), QStringLiteral("0.3000"));
    // The first inspection since the window opened shows no gap.
    QCOMPARE(field("DeltaEF")->text(), QString());
    bool ok = false;
    const qint64 firstLow = field("ADCntMinEF")->text().toLongLong(&ok);
    QVERIFY(ok);
    const qint64 firstHigh = field("ADCntMaxEF")->text().toLongLong(&ok);
    QVERIFY(ok);
    QVERIFY(firstLow <= firstHigh);

    // Row 0, column 0 has no pull-down resistance: 0 V, the window starts at count 0.
    ClickKey(w_, KeyPosition(0, 0), Qt::LeftButton);
    QCOMPARE(field("ADOutputVoltageEF")->text(), QStringLiteral("0.0000"));
    QCOMPARE(field("ADCntMinEF")->text(), QStringLiteral("0"));
    const qint64 secondHigh = field("ADCntMaxEF")->text().toLongLong(&ok);
    QVERIFY(ok);
    // This key lies below the previous one: the gap is between its top and the other's bottom.
    QCOMPARE(field("DeltaEF")->text(), QString::number(firstLow - secondHigh));
    // Neither inspection changed a picture.
    QCOMPARE(shownPicture(KeyPosition(1, 0)), Picture::KeySwitch);
  }

  void hexBoxSwitchesTheCounts() {
    typeConverterData();
    typeLadder(QStringLiteral("10k"), QStringLiteral("3.3k"), QStringLiteral("1k"),
               QStringLiteral("1k"));
    ClickKey(w_, KeyPosition(2, 1), Qt::LeftButton);
    const qint64 low = field("ADCntMinEF")->text().toLongLong();
    const qint64 high = field("ADCntMaxEF")->text().toLongLong();
    // A high count above 15 has at least two hex digits, so the switch visibly changes the text:
    // for example, 16 shows as "10".
    QVERIFY(high > 15);
    auto* hex = Find<QCheckBox>(w_, QStringLiteral("ADHexCB"));
    QTest::mouseClick(hex, Qt::LeftButton);
    QVERIFY(hex->isChecked());
    // The comparison is lower-cased, so upper- or lower-case hex digits both pass.
    QCOMPARE(field("ADCntMinEF")->text().toLower(), QString::number(low, 16));
    QCOMPARE(field("ADCntMaxEF")->text().toLower(), QString::number(high, 16));
    QTest::mouseClick(hex, Qt::LeftButton);
    QVERIFY(!hex->isChecked());
    QCOMPARE(field("ADCntMaxEF")->text(), QString::number(high));
  }

  // Runs the check test once per row: one ladder spread out and one with a one-ohm row step.
  void checkReportsGoodAndOverlappingKeys_data() {
    QTest::addColumn<QString>("row0");
    QTest::addColumn<bool>("overlapExpected");
    QTest::addRow("spread ladder") << QStringLiteral("1k") << false;
    // A one-ohm row step puts the two lowest keys of column 0 on the same counts.
    QTest::addRow("one-ohm row step") << QStringLiteral("1") << true;
  }
  void checkReportsGoodAndOverlappingKeys() {
    QFETCH(QString, row0);
    QFETCH(bool, overlapExpected);
    typeConverterData();
    typeLadder(QStringLiteral("10k"), QStringLiteral("3.3k"), row0, QStringLiteral("1k"));
    QTest::mouseClick(button("CheckPB"), Qt::LeftButton);
    const QRegularExpression report(
        QStringLiteral("^(\\d+) good keys and (\\d+) keys with overlapping A/D ranges\\.$"));
    const QRegularExpressionMatch match = report.match(Text(w_, QStringLiteral("WarningsST")));
    QVERIFY2(match.hasMatch(), qPrintable(Text(w_, QStringLiteral("WarningsST"))));
    const int good = match.captured(1).toInt();
    const int overlapping = match.captured(2).toInt();
    QCOMPARE(good + overlapping, 6);
    QCOMPARE(overlapping > 0, overlapExpected);
    int highlighted = 0;
    for (int k = 0; k < 64; ++k) {
      // Every highlighted key counts as one overlapping key. Its canvas must show the very pixmap
      // object that `PicturePixmap` returns for the highlight, not just an equal picture.
      if (shownPicture(k) == Picture::KeySwitchHiLite) {
        ++highlighted;
        QCOMPARE(Find<KeyCanvas>(w_, Id("KeyCA", k))->pixmap(),
                 &PicturePixmap(Picture::KeySwitchHiLite));
      }
    }
    QCOMPARE(highlighted, overlapping);
    // After Check the typed ladder values are inputs again, so they are black.
    QCOMPARE(textColor(Id("HiSideREF", 1)), QColor(0, 0, 0));
    // Check alone leaves code generation disabled. In these tests only the search enables it.
    QVERIFY(!button("GenCodePB")->isEnabled());
  }

  void returnPressesCheck() {
    typeConverterData();
    // Return in the impedance field runs Check. The report ends the way Check's report does.
    QTest::keyClick(field("ADMaxImpEF"), Qt::Key_Return);
    QVERIFY(Text(w_, QStringLiteral("WarningsST"))
                .endsWith(QStringLiteral("keys with overlapping A/D ranges.")));
  }

  void fullSearchThenGenerateCode() {
    typeConverterData();
    QVERIFY(button("PushButton1")->isEnabled());
    // The radio buttons are exclusive: choosing the maximum-distance option unchecks the
    // minimum-values one.
    QTest::mouseClick(button("MaxDistRB"), Qt::LeftButton);
    QVERIFY(button("MaxDistRB")->isChecked());
    QVERIFY(!button("MinNumValRB")->isChecked());
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    QVERIFY(button("GenCodePB")->isEnabled());
    QVERIFY(!field(Id("HiSideREF", 0))->text().trimmed().isEmpty());
    QVERIFY(!field(Id("HiSideREF", 1))->text().trimmed().isEmpty());
    QVERIFY(!field(Id("LoSideREF", 1))->text().trimmed().isEmpty());
    QCOMPARE(textColor(Id("LoSideREF", 0)), QColor(0, 0, 0));
    QVERIFY(Text(w_, QStringLiteral("WarningsST"))
                .endsWith(QStringLiteral("keys with overlapping A/D ranges.")));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("keys.c"));
    QString prompt;
    // Replaces the save dialog. It records the prompt and answers with a path in the temporary
    // folder.
    app_->exportDialogs().answerSaveDialog = [&](std::string_view p) -> std::optional<std::string> {
      prompt = QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size()));
      return path.toStdString();
    };
    // Collects the texts of message boxes shown while it lives. Empty means no message appeared.
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QCOMPARE(prompt, QStringLiteral("File name and path of C code..."));
    QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file must hold exactly what `GenCCode` produces for the same design, byte for byte.
    const std::optional<std::string> expected = app_->design().GenCCode();
    QVERIFY(expected.has_value());
    QCOMPARE(saved.readAll().toStdString(), *expected);
    QVERIFY(!field("ADOutputVoltageEF")->text().isEmpty());
  }

  void generateCodeIntoAMissingFolderShowsTheMessage() {
    typeConverterData();
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("missing/keys.c"));
    app_->exportDialogs().answerSaveDialog = [&](std::string_view) -> std::optional<std::string> {
      return path.toStdString();
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    // A path in a nonexistent subfolder gives one message. No file is written and no subfolder is
    // created, so the temporary folder stays empty.
    QCOMPARE(answerer.texts, QStringList{QStringLiteral("The text file could not be created.")});
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }

  void cancellingTheSaveDialogWritesNothing() {
    typeConverterData();
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    int asked = 0;
    app_->exportDialogs().answerSaveDialog = [&](std::string_view) -> std::optional<std::string> {
      ++asked;
      return std::nullopt;
    };
    ModalAnswerer answerer;
    // The voltage field is cleared first, so its text afterwards proves that code generation ran
    // before the dialog was answered.
    app_->design().setText("ADOutputVoltageEF", "");
    QCOMPARE(field("ADOutputVoltageEF")->text(), QString());
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(answerer.texts.isEmpty());
    // The generator ran before the dialog and left the last key's voltage.
    QVERIFY(!field("ADOutputVoltageEF")->text().isEmpty());
  }

  void generateCodeWithoutKeysShowsTheNoKeyMessage() {
    typeConverterData();
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    // Right-clicking each start key removes all six, leaving no keys.
    for (int k : kStartKeys) ClickKey(w_, k, Qt::RightButton);
    int asked = 0;
    app_->exportDialogs().answerSaveDialog = [&](std::string_view) -> std::optional<std::string> {
      ++asked;
      return std::nullopt;
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    // With no keys, the message appears before any save dialog, so the dialog is never asked.
    QCOMPARE(asked, 0);
    QCOMPARE(answerer.texts,
             QStringList{QString::fromUtf8(kNoKeyMessage.data(),
                                           static_cast<qsizetype>(kNoKeyMessage.size()))});
  }

  void seriesPopupSetsTheTolerance() {
    auto* series = Find<QComboBox>(w_, QStringLiteral("SeriesPU"));
    // Focus goes to the combo box so the key click reaches it.
    series->setFocus(Qt::TabFocusReason);
    // Up from E96 picks E48.
    QTest::keyClick(series, Qt::Key_Up);
    QCOMPARE(series->currentText(), QStringLiteral("E48"));
    // The control model holds the choice as a row index, 3 for E48.
    QCOMPARE(app_->design().ui.at("SeriesPU").row, 3);
    // Choosing E48 sets the tolerance field to 2.
    QCOMPARE(field("RPercent")->text(), QStringLiteral("2"));
  }

  void pickingTheShownSeriesAppliesItsToleranceAgain() {
    QLineEdit* tolerance = field("RPercent");
    // Selecting all first makes the typed "7" replace the old value instead of adding to it.
    tolerance->selectAll();
    QTest::keyClicks(tolerance, QStringLiteral("7"));
    QCOMPARE(tolerance->text(), QStringLiteral("7"));
    auto* series = Find<QComboBox>(w_, QStringLiteral("SeriesPU"));
    series->showPopup();
    QTRY_VERIFY(series->view()->isVisible());
    // The popup opens on E96, the row already shown; Return picks it again.
    QTest::keyClick(series->view(), Qt::Key_Return);
    QCOMPARE(series->currentText(), QStringLiteral("E96"));
    QCOMPARE(tolerance->text(), QStringLiteral("1"));
  }

  // A resistor text read only in part gets a warning sign with the note; for RKM text a click
  // on the sign types the value meant, as one edit, and the sign goes.
  void rkmTextIsMarkedAndFixedWithOneClick() {
    QLineEdit* column = field("HiSideREF(1)");
    TypeOver(column, QStringLiteral("4k7"));
    // Marks are looked up by field name. The mark is an action added to the line edit, whose
    // tooltip carries the note.
    QAction* mark = app_->fieldMarks()->markOf(QStringLiteral("HiSideREF(1)"));
    QVERIFY(mark != nullptr);
    QVERIFY(column->actions().contains(mark));
    QVERIFY(mark->toolTip().contains(QStringLiteral("\"4k7\" reads as 4")));
    QVERIFY(mark->toolTip().contains(QStringLiteral("typed \"4.7k\"")));
    // Triggering the mark types "4.7k" as one edit. The control model takes the text and the mark
    // goes away.
    mark->trigger();
    QCOMPARE(column->text(), QStringLiteral("4.7k"));
    QCOMPARE(app_->design().HiSideREF(1).text, "4.7k");
    QVERIFY(app_->fieldMarks()->markOf(QStringLiteral("HiSideREF(1)")) == nullptr);

    // Text that is no RKM: the sign and the note, nothing to type.
    QLineEdit* contact = field("ContactREF");
    // "5 ohm" also gets a mark, but triggering it leaves the text as it is.
    TypeOver(contact, QStringLiteral("5 ohm"));
    mark = app_->fieldMarks()->markOf(QStringLiteral("ContactREF"));
    QVERIFY(mark != nullptr);
    mark->trigger();
    QCOMPARE(contact->text(), QStringLiteral("5 ohm"));
    // Plain fields are not marked.
    TypeOver(field("NumRowEF"), QStringLiteral("3x"));
    // The row count is not a resistor field, so even a partly read "3x" gets no mark.
    QVERIFY(app_->fieldMarks()->markOf(QStringLiteral("NumRowEF")) == nullptr);
  }

  void anEditAfterFindMarksTheResultsStaleUntilCheck() {
    StaleResults* stale = app_->staleResults();
    QVERIFY(stale != nullptr);
    // The note label is already visible at start, before any search.
    QVERIFY(stale->noteLabel()->isVisible());
    typeConverterData();
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    auto* results = Find<QLabel>(w_, QStringLiteral("WarningsST"));
    const QString report = results->text();
    QCOMPARE(report, QStringLiteral("6 good keys and 0 keys with overlapping A/D ranges."));
    // The stale state follows the design after the change, so it is polled.
    QTRY_COMPARE(stale->note(), QString());
    QVERIFY(!StaleResults::shownStale(results));
    QVERIFY(!results->font().italic());

    // 12 bits: the report of the 10-bit design stays as the window model has it, marked.
    TypeOver(field("ADResEF"), QStringLiteral("12"));
    QTRY_COMPARE(stale->note(), QString::fromUtf8(kStaleResultsNote));
    QVERIFY(StaleResults::shownStale(results));
    QVERIFY(results->font().italic());
    QCOMPARE(results->text(), report);
    QCOMPARE(results->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    QTest::mouseClick(button("CheckPB"), Qt::LeftButton);
    QTRY_COMPARE(stale->note(), QString());
    QVERIFY(!results->font().italic());

    // Undo of a later edit puts back the design the results describe.
    TypeOver(field("RPercent"), QStringLiteral("2"));
    QTRY_COMPARE(stale->note(), QString::fromUtf8(kStaleResultsNote));
    // Undo brings back a tolerance of 1, the design that was last checked, so the note clears
    // again.
    QVERIFY(app_->history().undo());
    QTRY_COMPARE(stale->note(), QString());
    QCOMPARE(field("RPercent")->text(), QStringLiteral("1"));
  }

  void theKeyInspectionGoesStaleAndCurrentAgainWhenTheKeyIsClicked() {
    StaleResults* stale = app_->staleResults();
    typeConverterData();
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    // Inspects key 49 (row 1, column 1) after the search, filling the count fields.
    ClickKey(w_, 49);
    const QString counts = field("ADCntMinEF")->text();
    QVERIFY(!counts.isEmpty());
    QTRY_COMPARE(stale->note(), QString());

    // A wider temperature range changes the design, so the inspection's counts become stale.
    TypeOver(field("TempMaxEF"), QStringLiteral("85"));
    QTRY_VERIFY(stale->note().contains(QString::fromUtf8(kStaleInspectionNote)));
    QVERIFY(StaleResults::shownStale(field("ADCntMinEF")));
    QVERIFY(field("ADCntMaxEF")->font().italic());
    QCOMPARE(field("ADCntMinEF")->text(), counts);

    // Check makes the results current; the counts shown are still those of the earlier design.
    QTest::mouseClick(button("CheckPB"), Qt::LeftButton);
    // Check makes the results current, but the counts shown still come from the earlier
    // inspection, so the inspection note stays until the key is clicked again.
    QTRY_COMPARE(stale->note(), QString::fromUtf8(kStaleInspectionNote));
    ClickKey(w_, 49);
    QTRY_COMPARE(stale->note(), QString());
    QVERIFY(!field("ADCntMinEF")->font().italic());
  }
};

}  // namespace tavlin::app::test

// Builds the application object and runs each private slot as a test, with `init` before it and
// `cleanup` after it.
QTEST_MAIN(tavlin::app::test::DesignWindowTest)
#include "design_window_test.moc"
