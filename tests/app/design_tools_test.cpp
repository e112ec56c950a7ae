// The Design menu's windows: the A/D map (following the design, hover texts, PNG and SVG export
// drawn by the screen's painter) and the verification (a worker thread, progress, Cancel, the
// result in a table and in the map).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/application.h"
#include "app/pairswindow.h"
#include "apptest.h"
#include "codegen/admap.h"
#include "design/plaindesign.h"
#include "mapdraw/mappainter.h"

namespace tavlin::app::test {

using mapdraw::LayOutMap;
using mapdraw::MapGeometry;
using mapdraw::MapImage;

namespace {

// Writes through the design's control model rather than a widget, so the design's own change
// handling runs. `index` picks one field of an indexed group such as `HiSideREF(i)`; the default
// -1 is what every call for a single field passes.
void TypeInto(KbdCalcWI& w, const char* name, const char* text, int index = -1) {
  w.ui.setText(w.ui.at(name, index), text);
}

// The worked 3 x 2 example: the start grid on 10 bits, +-2 counts, 10k impedance, found.
void WorkedExample(KbdCalcWI& w) {
  TypeInto(w, "ADResEF", "10");
  TypeInto(w, "ADAccEF", "2");
  TypeInto(w, "ADMaxImpEF", "10k");
  // Fields left untyped keep their start values: 3 rows, 2 columns and the E96 series. The press
  // therefore runs the search on the start grid.
  w.ui.press(w.ui.at("PushButton1"));
}

// The same ladder with 22 ohms between rows 0 and 1: two keys of each column overlap.
void CrowdedRows(KbdCalcWI& w) {
  TypeInto(w, "ADResEF", "8");
  TypeInto(w, "ADAccEF", "1");
  TypeInto(w, "HiSideREF", "10k", 0);
  TypeInto(w, "HiSideREF", "4.7k", 1);
  TypeInto(w, "LoSideREF", "22", 0);
  TypeInto(w, "LoSideREF", "1k", 1);
  // `CheckPB` evaluates the ladder exactly as typed instead of searching for values, so the 22-ohm
  // row step stays in the design.
  w.ui.press(w.ui.at("CheckPB"));
}

// The <rect class="key-window"> elements of an SVG file: their attributes and <title> texts.
struct WindowElement {
  // Every attribute of the rect, keyed by its name. The tests read `x`, `data-low` and the other
  // attributes by name with `at`, which throws when an attribute is absent.
  std::map<QString, QString> data;
  QString title;
};

// Streams the SVG and collects each key-window rect in document order. On an open failure it
// returns nothing and sets `*error`. On a parse error it sets `*error` but still returns the
// elements read before the error.
std::vector<WindowElement> WindowElements(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot open ") + path;
    return {};
  }
  QXmlStreamReader xml(&file);
  std::vector<WindowElement> elements;
  // Set only between a key-window rect's start and the next rect end, so a `<title>` elsewhere in
  // the file is not taken as a window's hover text.
  bool inWindow = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("rect") &&
        xml.attributes().value(QLatin1String("class")) == QLatin1String("key-window")) {
      WindowElement e;
      for (const QXmlStreamAttribute& a : xml.attributes()) {
        e.data[a.name().toString()] = a.value().toString();
      }
      elements.push_back(e);
      inWindow = true;
    } else if (inWindow && xml.isStartElement() && xml.name() == QLatin1String("title")) {
      // The title goes to the last collected element. That element exists because `inWindow` is
      // only set right after a `push_back`.
      elements.back().title = xml.readElementText();
    } else if (xml.isEndElement() && xml.name() == QLatin1String("rect")) {
      // The end of any rect clears the flag, so a later title cannot attach to a window that has
      // already closed.
      inWindow = false;
    }
  }
  // Elements read before a parse error are still returned. Callers must check `error` rather than
  // rely on an empty result.
  if (xml.hasError()) *error = xml.errorString();
  return elements;
}

}  // namespace

class DesignToolsTest : public QObject {
  Q_OBJECT

 private:
  // A fresh `App` per test, made in `init` and destroyed in `cleanup`, so no window or design
  // state carries from one test to the next.
  std::unique_ptr<App> app_;

  QAction* item(const char* name) { return app_->menuBar1()->item(QString::fromLatin1(name)); }
  KbdCalcWI& design() { return app_->design(); }

  // Triggers the menu item, then asks the design tools for the window it opened. The event round
  // lets the window finish showing and reading the design before the test inspects its map.
  // Returns null when no window was made.
  AdMapWindow* openMap() {
    item("DesignShowADMap")->trigger();
    AdMapWindow* window = app_->designTools().adMapWindow();
    if (window != nullptr) QCoreApplication::processEvents();
    return window;
  }

 private slots:
  void init() { app_ = std::make_unique<App>(); }
  void cleanup() {
    app_.reset();
    // Runs pending `deleteLater` deletions now. `processEvents` alone does not run them outside an
    // event loop, so without this line objects scheduled for deletion would outlive `app_`.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // The exact names and order of the Design menu's actions. An added, removed or reordered item
  // changes the list.
  void designMenuHoldsTheMapAndTheVerification() {
    QMenu* menu = item("DesignMenu")->menu();
    QVERIFY(menu != nullptr);
    QStringList names;
    for (QAction* a : menu->actions()) names << a->objectName();
    QCOMPARE(names, (QStringList{"DesignFindBestValues", "DesignChainLadder", "DesignShowADMap",
                                 "DesignVerify", "DesignTwoKeys"}));
  }

  // Every unordered pair of keys is listed. Six keys give 6 × 5 / 2 = 15 pairs, and the 4 x 4
  // keypad's 16 keys give 16 × 15 / 2 = 120.
  void pairsWindowListsTheGhostFirstAndFollowsTheDesign() {
    // The worked example's pairs: none reads as another key.
    WorkedExample(design());
    item("DesignTwoKeys")->trigger();
    PairsWindow* window = app_->designTools().pairsWindow();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->table().rows.size(), std::size_t{15});
    QCOMPARE(window->table().summary,
             std::string("Two keys at once: 15 pairs, 0 read as another key, 0 not settled."));
    // The 4 x 4 keypad of Find Best Values on 8 bits, +-1 count, E96: one pair reads as a third
    // key, listed first with the key reported.
    TypeInto(design(), "NumRowEF", "4");
    TypeInto(design(), "NumColEF", "4");
    TypeInto(design(), "ADResEF", "8");
    TypeInto(design(), "ADAccEF", "1");
    const char* hi[] = {"9.53k", "1.24k", "1.37k", "1.50k"};
    const char* lo[] = {"464", "511", "4.75k"};
    for (int i = 0; i < 4; ++i) TypeInto(design(), "HiSideREF", hi[i], i);
    for (int i = 0; i < 3; ++i) TypeInto(design(), "LoSideREF", lo[i], i);
    // The window is not triggered again. One event round must be enough for the open pairs window
    // to follow the edited design.
    QCoreApplication::processEvents();
    QCOMPARE(window->table().rows.size(), std::size_t{120});
    const PairRow& first = window->table().rows.front();
    QCOMPARE(first.first, std::string("KeyPad_3 (3,0)"));
    QCOMPARE(first.second, std::string("KeyPad_9 (1,2)"));
    QCOMPARE(first.reads, std::string("another key: KeyPad_6 (2,1)"));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("PairsTable"));
    QVERIFY(table != nullptr);
    QCOMPARE(table->rowCount(), 120);
    QCOMPARE(table->item(0, 5)->text(), QStringLiteral("another key: KeyPad_6 (2,1)"));
    // The flagged first row must be shaded differently from the last, unflagged row. Only the
    // difference is checked, not a particular colour.
    QVERIFY(table->item(0, 0)->background() != table->item(119, 0)->background());
  }

  void mapFollowsEveryChangeOfTheDesign() {
    AdMapWindow* window = openMap();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    // At start: six keys without resistor values, and the idle window.
    QCOMPARE(window->view()->map().bars.size(), std::size_t{7});

    WorkedExample(design());
    // The map updates after the design change rather than within the press, so the title is polled
    // until it matches.
    QTRY_COMPARE(
        window->view()->map().title,
        std::string("A/D map: 6 keys, 10-bit converter, counts 0 .. 1023, 0 keys overlap"));
    // Each key's window is recomputed independently, from the plain design through `ModelOf` and
    // `PullDown`. Each key bar must show exactly that window. The idle bar has no row or column,
    // so it is skipped.
    const DesignData data = PlainDesignOf(design());
    const WindowModel model = ModelOf(data);
    for (const MapBar& bar : window->view()->map().bars) {
      if (bar.kind == MapBarKind::Idle) continue;
      QCOMPARE(bar.window, model.window(PullDown(data.ladder, bar.row, bar.column)));
    }

    // Check after another value: the marks and windows follow.
    CrowdedRows(design());
    // Two overlapping keys in each of the two columns give 2 × 2 = 4 overlapping bars.
    QTRY_VERIFY(std::count_if(window->view()->map().bars.begin(), window->view()->map().bars.end(),
                              [](const MapBar& b) { return b.kind == MapBarKind::Overlapping; }) ==
                4);

    // Removing a key by hand: one bar fewer.
    ClickKey(app_->KbdCalcWIInstance(), 41, Qt::RightButton);
    QTRY_COMPARE(window->view()->map().bars.size(), std::size_t{6});

    // The menu item brings the same window back.
    item("DesignShowADMap")->trigger();
    // Triggering the item again returns the same object, so the design tools keep one map window
    // instead of opening a second.
    QCOMPARE(app_->designTools().adMapWindow(), window);
  }

  void hoveringABarShowsItsKey() {
    WorkedExample(design());
    AdMapWindow* window = openMap();
    QVERIFY(window != nullptr);
    // Hit testing needs the on-screen layout, so the test waits until the window is exposed before
    // reading the geometry.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    MapView* view = window->view();
    const MapGeometry& g = view->geometry();
    const AdMap& map = view->map();
    for (std::size_t i = 0; i < map.bars.size(); ++i) {
      // The centre of each bar's rectangle must give exactly that bar's hover text, idle bar
      // included.
      const QPoint centre = g.bars[i].center().toPoint();
      const QString text = view->hoverTextAt(centre);
      QCOMPARE(text, QString::fromStdString(map.bars[i].hover));
      if (map.bars[i].kind != MapBarKind::Idle) {
        QVERIFY(text.contains(
            QStringLiteral("row %1, column %2").arg(map.bars[i].row).arg(map.bars[i].column)));
        QVERIFY(text.contains(QStringLiteral(" V")));
        QVERIFY(text.contains(QStringLiteral("0x")));
      }
    }
    // Between two lines' bars, far from any window, nothing.
    const QPointF empty(g.plot.right() - 2, g.rows[0].center().y());
    QVERIFY(view->hoverTextAt(empty.toPoint()).isEmpty());
    // The tooltip event answers with the same text.
    const QPoint at = g.bars[1].center().toPoint();
    // A real `ToolTip` help event goes through the view's event handling. The tooltip may appear
    // later, so its text is polled before it is compared.
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &help);
    QTRY_VERIFY(!QToolTip::text().isEmpty());
    QCOMPARE(QToolTip::text(), QString::fromStdString(map.bars[1].hover));
  }

  void svgExportCarriesTheWindows() {
    CrowdedRows(design());
    AdMapWindow* window = openMap();
    QVERIFY(window != nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map"));
    // Stands in for the save dialog. It answers the SVG request with `path` and any PNG request
    // with no file, which the later `exportMap(false)` treats as a cancelled dialog.
    window->answerSaveDialog = [&](bool svg) -> std::optional<QString> {
      return svg ? std::optional<QString>(path) : std::nullopt;
    };
    QVERIFY(window->exportMap(true));
    QString error;
    // The extension is added when missing.
    const std::vector<WindowElement> elements = WindowElements(path + ".svg", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const AdMap& map = window->view()->map();
    // One window element per bar, in the bars' order, idle bar included.
    QCOMPARE(elements.size(), map.bars.size());
    const MapGeometry geometry = LayOutMap(map);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const WindowElement& e = elements[i];
      const MapBar& bar = map.bars[i];
      QCOMPARE(e.data.at("data-low").toLongLong(), bar.window.low);
      QCOMPARE(e.data.at("data-high").toLongLong(), bar.window.high);
      QCOMPARE(e.title, QString::fromStdString(bar.hover));
      // The SVG's `x` is compared after rounding to two decimals. For example, 123.456 becomes
      // 12345.6, rounds to 12346 and gives 123.46.
      QCOMPARE(e.data.at("x").toDouble(), std::round(geometry.bars[i].x() * 100) / 100);
      // The idle bar only has its kind checked. It carries no name or position to compare, hence
      // the `continue`.
      if (bar.kind == MapBarKind::Idle) {
        QCOMPARE(e.data.at("data-kind"), QStringLiteral("idle"));
        continue;
      }
      QCOMPARE(e.data.at("data-name"), QString::fromStdString(bar.name));
      QCOMPARE(e.data.at("data-position").toInt(), bar.position);
      QCOMPARE(e.data.at("data-kind"), bar.kind == MapBarKind::Overlapping
                                           ? QStringLiteral("overlapping")
                                           : QStringLiteral("key"));
    }
    // Cancelling the dialog writes nothing.
    QVERIFY(!window->exportMap(false));
  }

  void pngExportIsTheScreensPicture() {
    CrowdedRows(design());
    AdMapWindow* window = openMap();
    QVERIFY(window != nullptr);
    QTemporaryDir dir;
    // The upper-case `.PNG` extension is taken as given. With `false` the export writes PNG.
    const QString path = dir.filePath(QStringLiteral("map.PNG"));
    window->answerSaveDialog = [&](bool) { return std::optional<QString>(path); };
    QVERIFY(window->exportMap(false));
    QImage file(path);
    QVERIFY(!file.isNull());
    const AdMap& map = window->view()->map();
    const MapGeometry geometry = LayOutMap(map);
    // `MapImage` draws the same map off-screen with the same painter. The file is converted to
    // RGB32 before comparing, since reading it back may give another pixel format.
    const QImage drawn = MapImage(map, geometry);
    QCOMPARE(file.size(), drawn.size());
    QCOMPARE(file.convertToFormat(QImage::Format_RGB32), drawn);
    // The bars in the colours of the key pictures.
    for (std::size_t i = 0; i < map.bars.size(); ++i) {
      const QRectF& r = geometry.bars[i];
      // Narrow bars are skipped, so only wide bars are sampled at their centre where the fill
      // surrounds the pixel.
      if (r.width() < 5) continue;
      const QColor inside = file.pixelColor(r.center().toPoint());
      const MapColour fill = map.bars[i].fill;
      QCOMPARE(inside, QColor(fill.r, fill.g, fill.b));
    }
  }

  void exportFailureSaysWhy() {
    WorkedExample(design());
    AdMapWindow* window = openMap();
    QVERIFY(window != nullptr);
    QTemporaryDir dir;
    QStringList messages;
    // Messages are collected instead of shown, so the test can count them and read their text.
    window->showMessage = [&](const QString& text) { messages << text; };
    window->answerSaveDialog = [&](bool) {
      // The temporary directory is new and has no `missing` subfolder, so writing the SVG there
      // fails.
      return std::optional<QString>(dir.filePath(QStringLiteral("missing/map.svg")));
    };
    QVERIFY(!window->exportMap(true));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith(QStringLiteral("The map could not be written to ")));
  }

  void verificationRunsOffTheWindowAndFeedsTheMap() {
    WorkedExample(design());
    // The map is opened before verifying, so it is already showing when the readings arrive.
    AdMapWindow* map = openMap();
    item("DesignVerify")->trigger();
    VerifyWindow* window = app_->designTools().verifyWindow();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    // The run happens on a worker thread, so the test polls `running()` with a long timeout
    // instead of blocking.
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 60000);
    QVERIFY(window->result().has_value());
    const Verification& v = *window->result();
    QCOMPARE(v.builds, kDefaultBuilds);
    QCOMPARE(v.misreads(), std::int64_t{0});
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("ReadingsTable"));
    // Seven rows: the six keys plus a last row, at index 6, for no key pressed.
    QCOMPARE(table->rowCount(), 7);
    QCOMPARE(table->item(6, 2)->text(), QStringLiteral("no key pressed"));
    auto* summary = window->findChild<QLabel*>(QStringLiteral("SummaryST"));
    QVERIFY(summary->text().contains(QStringLiteral("Nothing was misread.")));
    // A finished run leaves the progress bar at 1000. The cancel test relies on a smaller value
    // for an interrupted run.
    QCOMPARE(window->findChild<QProgressBar*>()->value(), 1000);

    // The map draws the readings while the design stays as verified.
    QTRY_VERIFY(map->view()->map().bars.front().readings.has_value());
    QVERIFY(map->view()->map().subtitle.find("100000 simulated builds") != std::string::npos);
    // A changed tolerance makes the readings belong to an earlier design. The map then drops them
    // and says so in its subtitle.
    TypeInto(design(), "RPercent", "2");
    QTRY_VERIFY(!map->view()->map().bars.front().readings.has_value());
    QCOMPARE(map->view()->map().subtitle, std::string(kEarlierReadingsSubtitle));
  }

  void theVerifyWindowSaysWhenItsReadingsAreOfAnEarlierDesign() {
    WorkedExample(design());
    item("DesignVerify")->trigger();
    VerifyWindow* window = app_->designTools().verifyWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 60000);
    auto* banner = window->findChild<QLabel*>(QStringLiteral("StaleBanner"));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("ReadingsTable"));
    QVERIFY(banner != nullptr);
    QVERIFY(window->resultCurrent());
    QVERIFY(!banner->isVisible());
    QVERIFY(!table->font().italic());

    // A key name is no part of what was verified; a wider temperature range is.
    TypeInto(design(), "KeyNameEF", "Enter", 56);
    // A short fixed wait, since the banner is expected to stay hidden and polling cannot prove
    // that something does not happen.
    QTest::qWait(20);
    QVERIFY(!banner->isVisible());
    TypeInto(design(), "TempMaxEF", "85");
    QTRY_VERIFY(banner->isVisible());
    QVERIFY(!window->resultCurrent());
    QCOMPARE(banner->text(), QString::fromUtf8(kEarlierDesignBanner));
    QVERIFY(table->font().italic());
    // The table still shows what was verified.
    QCOMPARE(table->rowCount(), 7);

    // Verifying again describes the design as it stands; so does taking the edit back.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("VerifyPB")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 60000);
    QVERIFY(!banner->isVisible());
    TypeInto(design(), "TempMaxEF", "40");
    // After the new run at 85, typing 40 again differs from what was verified, so the banner
    // returns.
    QTRY_VERIFY(banner->isVisible());
  }

  void cancelStopsTheRun() {
    WorkedExample(design());
    item("DesignVerify")->trigger();
    VerifyWindow* window = app_->designTools().verifyWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 60000);
    // Two billion builds keeps the run going long enough for Cancel to reach it while it is in
    // progress.
    window->findChild<QSpinBox*>(QStringLiteral("BuildsSB"))->setValue(2000000000);
    auto* start = window->findChild<QPushButton*>(QStringLiteral("VerifyPB"));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelPB"));
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(window->running());
    QVERIFY(cancel->isEnabled());
    QVERIFY(!start->isEnabled());
    // Lets the worker run for a while, so the result reports a partial count of builds when
    // cancelled.
    QTest::qWait(200);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 10000);
    QVERIFY(window->result()->cancelled);
    QVERIFY(window->result()->builds < 2000000000);
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("SummaryST"))
                ->text()
                .startsWith(QStringLiteral("Cancelled after")));
    QVERIFY(start->isEnabled());
    // The bar shows how far the run came, not a finished run.
    QVERIFY(window->findChild<QProgressBar*>()->value() < 1000);
    // The table fills its width: its columns reach the right edge of the view.
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("ReadingsTable"));
    const QHeaderView* header = table->horizontalHeader();
    // The header's total length must be at least the viewport's width, with the columns stretched
    // to the right edge.
    QVERIFY(header->length() >= table->viewport()->width());
  }

  void closingARunningVerificationStopsIt() {
    WorkedExample(design());
    item("DesignVerify")->trigger();
    // `QPointer` turns null when the window is deleted, so the test can see the destruction
    // without holding a dangling pointer.
    QPointer<VerifyWindow> window = app_->designTools().verifyWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 60000);
    window->findChild<QSpinBox*>(QStringLiteral("BuildsSB"))->setValue(2000000000);
    window->start();
    QVERIFY(window->running());
    window->close();
    // Runs the deletion that closing scheduled. The window must be destroyed even though its run
    // was still in progress.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(window.isNull());
  }
};

}  // namespace tavlin::app::test

// Builds the application object and runs each private slot as a test, with `init` before it and
// `cleanup` after it.
QTEST_MAIN(tavlin::app::test::DesignToolsTest)
#include "design_tools_test.moc"
