// Generate Code's save dialog in the desktop program: its file types are the output formats,
// the classic C file selected, and the file type chosen decides what is written and whether the
// save summary is shown.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "app/application.h"
#include "apptest.h"
#include "design/outputs.h"

namespace tavlin::app::test {

// Drives the design window's Generate Code button through the App's export hooks. Each test
// installs answerFileDialog to read or fill in the QFileDialog before it would show. Returning
// true accepts the dialog and returning false cancels it. A ModalAnswerer collects the text of
// each message box shown while it exists, and presses the button named in its press field.
class ExportFormatsTest : public QObject {
  Q_OBJECT

 private:
  // A fresh App is made in init and released in cleanup, so no design state or hook carries over
  // from one test to the next.
  std::unique_ptr<App> app_;
  // Points into app_'s design window; cleanup clears it together with app_.
  LayoutWindow* w_ = nullptr;

  QAbstractButton* button(const char* id) {
    return Find<QAbstractButton>(w_, QString::fromLatin1(id));
  }

  // The start grid on a 10-bit converter, values found: Generate Code is enabled.
  void findValues() {
    // Fills the three converter fields by typing over their current text, just as a user edits
    // them.
    TypeOver(Find<QLineEdit>(w_, QStringLiteral("ADResEF")), QStringLiteral("10"));
    TypeOver(Find<QLineEdit>(w_, QStringLiteral("ADAccEF")), QStringLiteral("2"));
    TypeOver(Find<QLineEdit>(w_, QStringLiteral("ADMaxImpEF")), QStringLiteral("10k"));
    // PushButton1 is Find Resistor Values. Generate Code stays disabled until values are found, so
    // every export test calls this first. A failed check here marks the calling test as failed.
    QTest::mouseClick(button("PushButton1"), Qt::LeftButton);
    QVERIFY(button("GenCodePB")->isEnabled());
  }

  // Builds the QString from an explicit length, so the string_view does not need a terminating
  // null, which the format table's texts need not have.
  static QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }

  // Returns an empty array when the file cannot be opened. A file that was never written then
  // differs from any nonempty expected text instead of aborting the test.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

 private slots:
  // Activate must succeed, so that simulated clicks and keys reach a window that really has the
  // focus.
  void init() {
    app_ = std::make_unique<App>();
    w_ = app_->KbdCalcWIInstance();
    QVERIFY(Activate(w_));
  }
  void cleanup() {
    app_.reset();
    w_ = nullptr;
  }

  // Cancels the dialog (returns false) after recording its filters. The expected list is built
  // from kOutputFormats in table order, so the dialog must offer every format, in order, with the
  // first entry pre-selected. A cancelled dialog shows no message box.
  void theDialogOffersTheFormatsWithTheClassicFileFirst() {
    findValues();
    QStringList seen;
    QString selected, title;
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      seen = dialog.nameFilters();
      selected = dialog.selectedNameFilter();
      title = dialog.windowTitle();
      return false;
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QStringList expected;
    for (const OutputFormatInfo& info : kOutputFormats) expected << Q(info.fileType);
    QCOMPARE(seen, expected);
    QCOMPARE(selected, Q(kOutputFormats[0].fileType));
    QCOMPARE(title, QStringLiteral("File name and path of C code..."));
    QVERIFY(answerer.texts.isEmpty());
  }

  // Each row pairs a format with a file name whose extension matches that format's file type.
  void choosingAFileTypeWritesThatFormatAndShowsTheSummary_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    // The format is stored as an int, so the data column uses a type the Qt metatype system
    // already knows. The test casts it back afterwards.
    QTest::newRow("zephyr") << static_cast<int>(OutputFormat::Zephyr) << "keypad.overlay";
    QTest::newRow("linux") << static_cast<int>(OutputFormat::Linux) << "keypad.dtsi";
    QTest::newRow("esp-idf") << static_cast<int>(OutputFormat::EspIdf) << "keypad_buttons.c";
    QTest::newRow("json") << static_cast<int>(OutputFormat::Json) << "keypad.json";
    QTest::newRow("spice") << static_cast<int>(OutputFormat::Spice) << "keypad.cir";
  }
  void choosingAFileTypeWritesThatFormatAndShowsTheSummary() {
    QFETCH(int, format);
    QFETCH(QString, file);
    const auto chosen = static_cast<OutputFormat>(format);
    findValues();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The output goes inside the temporary folder, which is removed when folder goes out of scope
    // at the end of the test.
    const QString path = folder.filePath(file);
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      // Uses Qt's own dialog widget, so that selectNameFilter and selectFile take effect on the
      // dialog the program then reads.
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.selectNameFilter(Q(FormatInfo(chosen).fileType));
      dialog.selectFile(path);
      return true;
    };
    ModalAnswerer answerer;
    // Answers the warning that an unsafe format asks first. For safe formats the only box is the
    // summary, which this press does not affect.
    answerer.press = QStringLiteral("Write Anyway");
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    // The expected file comes from OutputOf with empty options ({}) on the same design. Only the
    // first output file's text is compared.
    const Output expected = OutputOf(app_->design(), chosen, {});
    QCOMPARE(Read(path).toStdString(), expected.files.front().text);
    // An unsafe format (ESP-IDF: the lowest key reads 0 V) asks first.
    QCOMPARE(answerer.texts.size(), expected.unsafe ? 2 : 1);
    // The summary is always the last message, after the unsafe-format warning when there is one.
    QCOMPARE(answerer.texts.back(), Q(SummaryText(expected.summary)));
  }

  // No filter is selected here, so the pre-selected first type applies. The written bytes must
  // equal GenCCode's text, and no summary is shown.
  void theClassicFileIsSavedWithoutAMessage() {
    findValues();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keys.c"));
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.selectFile(path);
      return true;
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QCOMPARE(Read(path).toStdString(), app_->design().GenCCode().value());
    QVERIFY(answerer.texts.isEmpty());
  }

  // For the Arduino type, the selected name is a folder that receives a library tree (the source
  // file under src and library.properties). One message follows: a summary naming the library and
  // the six keys of the start grid.
  void theArduinoLibraryIsTheChosenFolder() {
    findValues();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("FrontPanel"));
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.selectNameFilter(Q(FormatInfo(OutputFormat::Arduino).fileType));
      dialog.selectFile(path);
      return true;
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QVERIFY(QFile::exists(path + QStringLiteral("/src/FrontPanel.cpp")));
    QVERIFY(QFile::exists(path + QStringLiteral("/library.properties")));
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(
        answerer.texts.front().startsWith(QStringLiteral("Arduino library FrontPanel: 6 keys")));
  }

  // The dialog proposes a name: the design file's, or "keypad" for a design never saved, with
  // the extension of the file type selected.
  void theDialogProposesAName_data() {
    // The design path is empty for a design that was never saved.
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("never saved") << ""
                                 << "keypad.c";
    // The folder and the .tkd extension are dropped, and the space in the name is kept. The C
    // extension comes from the type that is selected by default.
    QTest::newRow("saved") << "/home/me/panels/front panel.tkd"
                           << "front panel.c";
  }
  void theDialogProposesAName() {
    QFETCH(QString, design);
    QFETCH(QString, proposed);
    findValues();
    // Replaces the hook that reports the design's file path, so each row can pretend a different
    // saved state.
    app_->exportDialogs().designPath = [&] { return design.toStdString(); };
    QString chosen;
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      // Reading selectedFiles before accepting gives the name the program proposed. fileName
      // strips the folder from it.
      const QStringList files = dialog.selectedFiles();
      if (!files.isEmpty()) chosen = QFileInfo(files.front()).fileName();
      return false;
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QCOMPARE(chosen, proposed);
  }

  // A name typed without an extension gets the extension of the file type chosen, so the next
  // dialog's filter still shows the file.
  void aNameWithoutExtensionGetsTheTypes_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("c") << static_cast<int>(OutputFormat::C) << "keys"
                       << "keys.c";
    QTest::newRow("zephyr") << static_cast<int>(OutputFormat::Zephyr) << "keys"
                            << "keys.overlay";
    // A typed name that already has an extension keeps it, even one that differs from the chosen
    // type's (.h under the C type).
    QTest::newRow("own extension") << static_cast<int>(OutputFormat::C) << "keys.h"
                                   << "keys.h";
  }
  void aNameWithoutExtensionGetsTheTypes() {
    QFETCH(int, format);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    findValues();
    QTemporaryDir folder;
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.selectNameFilter(Q(FormatInfo(static_cast<OutputFormat>(format)).fileType));
      dialog.selectFile(folder.filePath(typed));
      return true;
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    // Exactly one file must appear in the folder, under the expected name, so the bare typed name
    // is never written as well.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
  }

  // Keys that overlap after a change of values are left out: Generate Code names them and asks,
  // Cancel (the default) writes nothing, "Write Anyway" writes the file with them listed.
  void aDecoderThatLeavesKeysOutIsWrittenOnlyWhenTheUserSaysSo() {
    findValues();
    // Changing this resistor and pressing Check makes the A/D windows of four keys overlap.
    TypeOver(Find<QLineEdit>(w_, QStringLiteral("LoSideREF(1)")), QStringLiteral("10"));
    QTest::mouseClick(button("CheckPB"), Qt::LeftButton);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keys.c"));
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.selectFile(path);
      return true;
    };
    {
      ModalAnswerer answerer;
      QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
      QCOMPARE(answerer.texts.size(), 1);
      // QVERIFY2 prints the actual message when the start of the message does not match.
      QVERIFY2(answerer.texts.front().startsWith(
                   QStringLiteral("The file decodes 2 of 6 keys. Left out, because their A/D "
                                  "windows overlap: KeyPad_1, KeyPad_2, KeyPad_4, KeyPad_5.")),
               qPrintable(answerer.texts.front()));
      QVERIFY(!QFile::exists(path));
    }
    // The second attempt presses Write Anyway. The warning is again the only message, and the
    // written file carries the left-out keys in a comment.
    ModalAnswerer answerer;
    answerer.press = QStringLiteral("Write Anyway");
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(Read(path).contains("/*    Left out (windows overlap; DecodeKeys returns KeyNONE"));
  }

  void cancellingWritesNothing() {
    findValues();
    QTemporaryDir folder;
    app_->exportDialogs().answerFileDialog = [&](QFileDialog& dialog) {
      // A file name is selected but the dialog is still cancelled. The folder must stay empty and
      // no message may appear.
      dialog.selectFile(folder.filePath(QStringLiteral("keypad.json")));
      return false;
    };
    ModalAnswerer answerer;
    QTest::mouseClick(button("GenCodePB"), Qt::LeftButton);
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(answerer.texts.isEmpty());
  }
};

}  // namespace tavlin::app::test

// Creates the application object and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(tavlin::app::test::ExportFormatsTest)
#include "export_formats_test.moc"
